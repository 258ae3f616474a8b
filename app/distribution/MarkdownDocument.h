#pragma once

#include "distribution/ResourceBundle.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace kavel {

// One shipped Markdown text cut into a flat list of numbered blocks by a small fixed grammar,
// and what the roadmap window derives from it. An immutable value; loading never fails.
class MarkdownDocument {
public:
    struct Block {
        enum class Kind { heading, paragraph, bullet, quote, image, divider };
        Kind kind = Kind::paragraph;
        // Unique within a document, numbered without gaps in document order; the block's identity.
        std::int64_t index = 0;
        int level = 0;   // headings: 1 to 6
        QString text{};  // headings, paragraphs, bullets, quotes
        QString alt{};   // images
        QString source{}; // images

        bool isHeading(int l) const { return kind == Kind::heading && level == l; }
        friend bool operator==(const Block&, const Block&) = default;
    };

    struct Section {
        QString id; // the opening level-2 heading's text, as is the title
        QString title;
        std::vector<Block> blocks;
        friend bool operator==(const Section&, const Section&) = default;
    };

    // The resource "<name>.md" of the bundle, or the two-block fallback document.
    static MarkdownDocument load(const QString& name, const ResourceBundle& bundle);
    static std::vector<Block> parse(const QString& text);
    // A text that comes from elsewhere (the update notes): without a bundle its images name nothing.
    static MarkdownDocument fromText(const QString& text);

    const QString& resourceName() const { return m_resourceName; }
    const ResourceBundle& bundle() const { return m_bundle; }
    const std::vector<Block>& blocks() const { return m_blocks; }

    QString title() const;
    std::vector<Block> intro() const;
    std::vector<Section> sections() const;
    std::vector<Block> footer() const;

    // The image an image block's source names in the bundle; none for "sf-symbol:" sources,
    // missing files and files that are no image.
    std::optional<QImage> image(const QString& source) const;

    friend bool operator==(const MarkdownDocument&, const MarkdownDocument&) = default;

private:
    MarkdownDocument(QString name, ResourceBundle bundle, std::vector<Block> blocks);
    std::vector<Block> mainBlocks() const;

    QString m_resourceName;
    ResourceBundle m_bundle;
    std::vector<Block> m_blocks;
};

} // namespace kavel
