#!/usr/bin/env python3
"""Prints a window of the running program as a screen reader reads it over the accessibility
bus: one line for each element, indented by depth, with its role, its name in quotes, its
description in parentheses, its selected and focused states in braces, its text after "=" where it
offers one, and its actions in brackets. A list shows how many items it holds
rather than each. Before the print, --press NAME runs the first action of the first element of
that name (as a screen reader's "activate"), once for each --press, in order.

Usage: accessibility-tree.py [--press NAME]... APPLICATION WINDOW
Runs on the session bus of DBUS_SESSION_BUS_ADDRESS, whose accessibility bus must be up (a
screen reader's switch on: org.a11y.Status ScreenReaderEnabled); needs gdbus.
"""
import argparse
import re
import subprocess
import sys
import time

ACCESSIBLE = "org.a11y.atspi.Accessible"


def gdbus(*arguments, address=None):
    bus = ["--address", address] if address else ["--session"]
    result = subprocess.run(["gdbus", "call", *bus, *arguments], capture_output=True, text=True, timeout=30)
    return result.stdout.strip() if result.returncode == 0 else None


def unquote(text):
    """The first string of a gdbus answer, as written between quotes."""
    match = re.search(r"""(['"])((?:\\.|(?!\1).)*)\1""", text or "")
    return re.sub(r"\\(.)", r"\1", match.group(2)) if match else ""


class Reader:
    def __init__(self):
        answer = gdbus("-d", "org.a11y.Bus", "-o", "/org/a11y/bus", "-m", "org.a11y.Bus.GetAddress")
        if not answer:
            sys.exit("no accessibility bus on the session bus")
        self.address = unquote(answer)

    def call(self, bus, path, method, *arguments):
        return gdbus("-d", bus, "-o", path, "-m", method, *arguments, address=self.address)

    def name(self, bus, path):
        return unquote(self.call(bus, path, "org.freedesktop.DBus.Properties.Get", ACCESSIBLE, "Name"))

    def role(self, bus, path):
        return unquote(self.call(bus, path, ACCESSIBLE + ".GetRoleName"))

    def children(self, bus, path):
        # gdbus names the type of the first path only.
        answer = self.call(bus, path, ACCESSIBLE + ".GetChildren") or ""
        return re.findall(r"\('([^']*)', (?:objectpath )?'([^']*)'\)", answer)

    def interfaces(self, bus, path):
        return re.findall(r"'([^']*)'", self.call(bus, path, ACCESSIBLE + ".GetInterfaces") or "")

    def text(self, bus, path):
        # gdbus would read "-1" (to the end) as an option: the text is asked by its length.
        count = self.call(bus, path, "org.freedesktop.DBus.Properties.Get", "org.a11y.atspi.Text", "CharacterCount")
        match = re.search(r"(\d+)", count or "")
        length = match.group(1) if match else "0"
        return unquote(self.call(bus, path, "org.a11y.atspi.Text.GetText", "0", length))

    def description(self, bus, path):
        return unquote(self.call(bus, path, "org.freedesktop.DBus.Properties.Get", ACCESSIBLE, "Description"))

    def states(self, bus, path):
        """The states a reader announces besides the role: selected and focused."""
        answer = (self.call(bus, path, ACCESSIBLE + ".GetState") or "").replace("uint32", "")
        words = [int(w) for w in re.findall(r"\d+", answer)]
        bits = (words[0] | words[1] << 32) if len(words) == 2 else 0
        return [name for name, bit in (("selected", 23), ("focused", 12)) if bits >> bit & 1]

    def actions(self, bus, path):
        count = self.call(bus, path, "org.freedesktop.DBus.Properties.Get", "org.a11y.atspi.Action", "NActions")
        match = re.search(r"(\d+)", count or "")
        return [unquote(self.call(bus, path, "org.a11y.atspi.Action.GetName", str(i)))
                for i in range(int(match.group(1)) if match else 0)]

    def application(self, name, seconds=30):
        """The application's bus name and root, once it has joined the registry."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            for bus, path in self.children("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root"):
                if self.name(bus, path) == name:
                    return bus, path
            time.sleep(0.2)
        sys.exit(f"no application {name!r} on the accessibility bus")

    def find(self, bus, path, name, depth=0):
        if self.name(bus, path) == name:
            return path
        if depth > 40 or self.role(bus, path) == "list":
            return None
        for _, child in self.children(bus, path):
            found = self.find(bus, child, name, depth + 1)
            if found:
                return found
        return None

    def dump(self, bus, path, depth=0):
        role = self.role(bus, path)
        line = "  " * depth + f"{role} \"{self.name(bus, path)}\""
        description = self.description(bus, path)
        if description:
            line += f" ({description})"
        states = self.states(bus, path)
        if states:
            line += " {" + ", ".join(states) + "}"
        interfaces = self.interfaces(bus, path)
        if "org.a11y.atspi.Text" in interfaces:
            line += f" = \"{self.text(bus, path)}\""
        if "org.a11y.atspi.Action" in interfaces:
            actions = self.actions(bus, path)
            if actions:
                line += " [" + ", ".join(actions) + "]"
        children = self.children(bus, path)
        if role == "list":
            print(line + f" ({len(children)} items)")
            return
        print(line)
        for _, child in children:
            self.dump(bus, child, depth + 1)


def main():
    parser = argparse.ArgumentParser(description="Prints a window as a screen reader reads it.")
    parser.add_argument("--press", action="append", default=[])
    parser.add_argument("application")
    parser.add_argument("window")
    arguments = parser.parse_args()
    reader = Reader()
    bus, root = reader.application(arguments.application)

    def window():
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            for _, path in reader.children(bus, root):
                if reader.name(bus, path) == arguments.window:
                    return path
            time.sleep(0.2)
        sys.exit(f"no window {arguments.window!r}")

    for name in arguments.press:
        target = reader.find(bus, window(), name)
        if not target:
            sys.exit(f"no element {name!r} in {arguments.window!r}")
        reader.call(bus, target, "org.a11y.atspi.Action.DoAction", "0")
    reader.dump(bus, window())


if __name__ == "__main__":
    main()
