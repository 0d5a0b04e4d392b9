#include "filelib/addresses.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <array>

using namespace filelib;

TEST(Addresses, KindsOfAddressText) {
    // A text, then whether it is a file, web, FTP, news and mail address.
    const std::pair<const char16_t *, std::array<bool, 5>> rows[] = {
        {u"FILE:/x", {1, 0, 0, 0, 0}},
        {u"HTTPS://a.org", {0, 1, 0, 0, 0}},
        {u"sftp://h/x", {0, 0, 1, 0, 0}},
        {u"nntp://h/g", {0, 0, 0, 1, 0}},
        {u"j\u00F6rg@b\u00FCcher.de", {0, 0, 0, 0, 1}},
        {u"a@b", {}}};
    for (const auto &[text, kinds] : rows) {
        const QString s = QString::fromUtf16(text);
        EXPECT_EQ((std::array{isFileStringURL(s), isHTTPStringURL(s), isFTPStringURL(s),
                              isNewsStringURL(s), isMailStringURL(s)}),
                  kinds)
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
}

TEST(Addresses, MakesAndShowsURLs) {
    // text, the URL's encoded form ("" for an empty URL), absoluteStringOrPath, displayString.
    const std::array<QString, 4> rows[] = {
        {" /tmp/a b.txt\n", "file:///tmp/a%20b.txt", "/tmp/a b.txt", "a b.txt"},
        {"www.a.org/p", "http://www.a.org/p", "http://www.a.org/p", "http://www.a.org/p"},
        {"https://u:secret@h.org/%C3%A4", "https://u:secret@h.org/%C3%A4",
         "https://u:secret@h.org/%C3%A4", "https://u@h.org/\u00E4"}, // no password shown
        {QString::fromUtf8("http://a\0b", 10), "", nullptr, nullptr}};
    for (const auto &[text, encoded, absolute, display] : rows) {
        const QUrl url = URLWithStringOrPath(text);
        EXPECT_EQ(QString::fromUtf8(url.toEncoded()), encoded) << text.toStdString();
        EXPECT_EQ(absoluteStringOrPath(url), absolute) << text.toStdString();
        EXPECT_EQ(displayString(url), display) << text.toStdString();
    }
}
