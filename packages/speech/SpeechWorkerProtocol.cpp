/*
 * Moves length-prefixed frames over a file descriptor. Two loops hide partial transfers and
 * interrupted calls, and the frame functions put a four-byte header before the content or take it
 * off again. A failure midway leaves the stream inside a frame, so the connection cannot be used
 * further.
 */
#include "speech/SpeechWorkerProtocol.h"

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace kavel::SpeechWorkerProtocol {

namespace {

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        // On a socket, a peer that is gone gives an error rather than SIGPIPE.
        ssize_t written = ::send(fd, data, size, MSG_NOSIGNAL);
        // send() works on sockets only; for another descriptor, such as a pipe, plain write()
        // takes over.
        if (written < 0 && errno == ENOTSOCK)
            written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= std::size_t(written);
    }
    return true;
}

} // namespace

bool readExactly(int fd, char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t got = ::read(fd, data, size);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero is the end of the input, even when part of the bytes has already arrived.
        if (got <= 0)
            return false;
        data += got;
        size -= std::size_t(got);
    }
    return true;
}

bool writeFrame(int fd, const QByteArray& bytes)
{
    const auto size = std::uint32_t(bytes.size());
    // Lowest byte first, whatever the machine's order: a size of 300 becomes 44, 1, 0, 0.
    const unsigned char header[4] = {static_cast<unsigned char>(size), static_cast<unsigned char>(size >> 8),
                                     static_cast<unsigned char>(size >> 16), static_cast<unsigned char>(size >> 24)};
    return writeAll(fd, reinterpret_cast<const char*>(header), 4) && writeAll(fd, bytes.constData(), bytes.size());
}

std::optional<QByteArray> readFrame(int fd)
{
    unsigned char header[4];
    if (!readExactly(fd, reinterpret_cast<char*>(header), 4))
        return std::nullopt;
    const std::uint32_t size = std::uint32_t(header[0]) | std::uint32_t(header[1]) << 8 | std::uint32_t(header[2]) << 16
        | std::uint32_t(header[3]) << 24;
    // Checked before memory is reserved for the length the other side claims.
    if (size > frameLimit)
        return std::nullopt;
    // A length of 0 gives an empty array, which is a frame and differs from none.
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (!readExactly(fd, bytes.data(), size))
        return std::nullopt;
    return bytes;
}

} // namespace kavel::SpeechWorkerProtocol
