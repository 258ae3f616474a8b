#pragma once

// A PDF as an independent reader sees it: poppler's pdfinfo, pdftotext and pdftoppm.
#include "ReportFixtures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace kavel::test {

class PdfPeer {
public:
    // The files go to `folder`, which outlives the peer.
    explicit PdfPeer(QString folder) : m_folder(std::move(folder)) {}

    static bool available() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }

    QString write(const QByteArray& pdf, const QString& name = QStringLiteral("report.pdf")) const
    {
        const QString path = QDir(m_folder).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pdf);
        return path;
    }
    QString info(const QString& path) const
    {
        const auto out = runTool(QStringLiteral("pdfinfo"), {path});
        EXPECT_TRUE(out.has_value()) << "pdfinfo refused the file";
        return QString::fromUtf8(out.value_or(QByteArray()));
    }
    int pages(const QString& path) const
    {
        const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info(path));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
    // The text of one page (or all pages with 0), in reading order.
    QString text(const QString& path, int page = 0) const
    {
        QStringList args;
        if (page > 0)
            args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
        args << path << QStringLiteral("-");
        const auto out = runTool(QStringLiteral("pdftotext"), args);
        EXPECT_TRUE(out.has_value()) << "pdftotext refused the file";
        // The report joins a duration's words with no-break spaces; read, they are spaces.
        return QString::fromUtf8(out.value_or(QByteArray())).replace(QChar(0x00A0), u' ');
    }
    // The height in points of each word's box as pdftotext places it, by the word; a word that
    // occurs more than once keeps its last box. A box is the font's full height, so heights
    // compare as the font sizes do.
    std::map<QString, double> wordHeights(const QString& path) const
    {
        const auto out = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
        EXPECT_TRUE(out.has_value()) << "pdftotext refused the file";
        std::map<QString, double> heights;
        static const QRegularExpression word(
            QString::fromLatin1(R"re(<word xMin="[\d.]+" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)</word>)re"));
        for (auto it = word.globalMatch(QString::fromUtf8(out.value_or(QByteArray()))); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            heights[m.captured(3)] = m.captured(2).toDouble() - m.captured(1).toDouble();
        }
        return heights;
    }
    // Each page at 72 dpi, so a pixel is a PDF point (y counted from the top).
    std::vector<QImage> pictures(const QString& path, const QString& prefix = QStringLiteral("page")) const
    {
        const QDir dir(m_folder);
        EXPECT_TRUE(runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"),
                                                         QStringLiteral("-png"), path, dir.filePath(prefix)}));
        std::vector<QImage> out;
        const QStringList files = dir.entryList({prefix + QStringLiteral("*.png")}, QDir::Files, QDir::Name);
        for (const QString& f : files)
            out.emplace_back(dir.filePath(f));
        return out;
    }

private:
    QString m_folder;
};

} // namespace kavel::test
