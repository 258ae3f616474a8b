#pragma once

#include <QString>
#include <QWidget>

#include <initializer_list>
#include <optional>

namespace kavel {

// A part of the companion window that is built from a few inputs of its own and built again only
// when they change: what the user does in one part (typing, an open menu, a press held down)
// outlives a change that only another part shows.
class CompanionSection : public QWidget {
    Q_OBJECT
public:
    explicit CompanionSection(QWidget* parent = nullptr);

    // Builds the part again when its inputs, the look or the language differ from those of its
    // last build, and tells whether it did; otherwise moves the values that follow the clock in place.
    bool sync();

protected:
    // What the part is built from, as one text: equal texts need no new build.
    virtual QString inputs() const = 0;
    // Fills a fresh content widget; false when there is nothing to show, which hides the part.
    virtual bool build(QWidget& content) = 0;
    // Moves the values that change without a new build (running times, levels).
    virtual void follow() {}

    // Joins the parts of an inputs text.
    static QString key(std::initializer_list<QString> parts);

private:
    std::optional<QString> m_built;
    QWidget* m_content = nullptr;
};

} // namespace kavel
