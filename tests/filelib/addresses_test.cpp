#include "filelib/addresses.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <array>

using namespace filelib;

TEST(Addresses, KindsOfAddressText) {
    const struct {
        const char16_t *text;
        bool file, web, ftp, news, mail;
    } rows[] = {{u"FILE:/x", 1, 0, 0, 0, 0},
                {u"file:", 0, 0, 0, 0, 0},
                {u"HTTPS://a.org", 0, 1, 0, 0, 0},
                {u"sftp://h/x", 0, 0, 1, 0, 0},
                {u"nntp://h/g", 0, 0, 0, 1, 0},
                {u"j\u00F6rg@b\u00FCcher.de", 0, 0, 0, 0, 1},
                {u"a@b", 0, 0, 0, 0, 0}};
    for (const auto &row : rows) {
        const QString s = QString::fromUtf16(row.text);
        EXPECT_EQ((std::array{isFileStringURL(s), isHTTPStringURL(s), isFTPStringURL(s),
                              isNewsStringURL(s), isMailStringURL(s)}),
                  (std::array{row.file, row.web, row.ftp, row.news, row.mail}))
            << s.toStdString();
    }
}

TEST(Addresses, FindsTheFirstAddressInText) {
    const std::pair<const char *, const char *> rows[] = {
        {"see http://a.org/x?y=1.", "http://a.org/x?y=1"},
        {"Mail <jo@a.org> now", "jo@a.org"},
        {"(see https://en.wikipedia.org/wiki/C_(language))",
         "https://en.wikipedia.org/wiki/C_(language)"},
        {"note: 12:30 x:y", nullptr}};
    for (const auto &[text, expected] : rows) {
        const QString found = possibleInternetLocation(QString::fromUtf8(text));
        EXPECT_EQ(found, QString::fromUtf8(expected)) << text;
        EXPECT_EQ(found.isNull(), expected == nullptr) << text;
    }
    const QString whole = QStringLiteral("http://a.org");
    EXPECT_EQ(possibleInternetLocation(whole).constData(), whole.constData());
}

TEST(Addresses, MakesAndShowsURLs) {
    // text, the URL's encoded form ("" for an empty URL), absoluteStringOrPath, displayString.
    const struct {
        QString text, encoded, absolute, display;
    } rows[] = {{" /tmp/a b.txt\n", "file:///tmp/a%20b.txt", "/tmp/a b.txt", "a b.txt"},
                {"www.a.org/p", "http://www.a.org/p", "http://www.a.org/p", "http://www.a.org/p"},
                {"https://u:secret@h.org/%C3%A4", "https://u:secret@h.org/%C3%A4",
                 "https://u:secret@h.org/%C3%A4", "https://u@h.org/\u00E4"}, // no password shown
                {"relative/path", "", nullptr, nullptr},
                {QString::fromUtf8("http://a\0b", 10), "", nullptr, nullptr}};
    for (const auto &row : rows) {
        const QUrl url = URLWithStringOrPath(row.text);
        EXPECT_EQ(QString::fromUtf8(url.toEncoded()), row.encoded) << row.text.toStdString();
        EXPECT_EQ(absoluteStringOrPath(url), row.absolute) << row.text.toStdString();
        EXPECT_EQ(displayString(url), row.display) << row.text.toStdString();
    }
}
