#include "TarnwickPlatform/Net/URL.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnwick {
namespace {

using namespace std::string_literals;

TEST(URL, hasItsParts) {
    const auto url = URL::parse("HTTPS://user:pass%20word@Ex%41mple.ORG:8443/A/../b%2Fc.metal"
                                "?src=x%26y#there");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), "https");
    EXPECT_EQ(url->user(), "user");
    EXPECT_EQ(url->password(), "pass%20word");
    EXPECT_EQ(url->host(), "example.org");
    EXPECT_EQ(url->port(), 8443);
    EXPECT_EQ(url->path(), "/A/../b%2Fc.metal");
    EXPECT_EQ(url->decodedPath(), "/A/../b/c.metal");
    EXPECT_EQ(url->query(), "src=x%26y");
    EXPECT_EQ(url->fragment(), "there");
    EXPECT_EQ(url->string(),
              "https://user:pass%20word@example.org:8443/A/../b%2Fc.metal?src=x%26y#there");
    EXPECT_EQ(url->plain().string(), "https://example.org:8443/A/../b%2Fc.metal");
    EXPECT_EQ(URL::parse(url->string()), url);
}

TEST(URL, hasNoPartThatIsNotWritten) {
    const auto url = URL::parse("https://example.org");
    ASSERT_TRUE(url);
    EXPECT_FALSE(url->user() || url->password() || url->port() || url->query() || url->fragment());
    EXPECT_EQ(url->string(), "https://example.org/");
    EXPECT_EQ(URL::parse("https://example.org:443/")->port(), 443);
    EXPECT_EQ(URL::parse("https://example.org:/")->port(), std::nullopt);
    EXPECT_EQ(URL::parse("https://@example.org/")->user(), "");
    EXPECT_EQ(URL::parse("https://:@example.org/")->password(), "");
}

// "%2541" is "%41" when parsed and "A" when requested; "1%2e1" is "1.1", then "1.0.0.1".
TEST(URL, isNotWhatOnlyLooksLikeOne) {
    std::vector<std::string> texts{"https://example.org/\0.metal"s,
                                   "https://"s + std::string(9'000'000, 'x') + "/"};
    for (const char* text : {"",
                             "example.org",
                             "/path",
                             "//example.org/",
                             "https:example.org",
                             "https:/example.org/",
                             "https:///example.org/",
                             "https://",
                             "https:///",
                             " https://example.org/",
                             "https://example.org/a b",
                             "https://exa mple.org/",
                             "https://example.org/\n",
                             "https://example.org:65536/",
                             "https://example.org:x/",
                             "https://example.org\\.evil.org/",
                             "https://ex%2Fample.org/",
                             "https://ex%2541mple.org/",
                             "https://1%2e1/",
                             "https://[::1%25eth0]/",
                             "https://[::1/",
                             "javascript:alert(1)",
                             "file:///etc/passwd"})
        texts.emplace_back(text);
    for (const std::string& text : texts)
        EXPECT_FALSE(URL::parse(text)) << text.substr(0, 60);
}

// Tricks that make one reader see another host than the next.
TEST(URL, namesTheHostThatIsAsked) {
    const std::pair<const char*, const char*> rows[] = {
        {"https://example.org:443@evil.org/", "evil.org"},
        {"https://evil.org\\@example.org/", "example.org"},
        {"https://evil.org#@example.org/", "evil.org"},
        {"https://evil.org?@example.org/", "evil.org"},
        {"https://example%2Eorg/", "example.org"},
        {"https://example.org./", "example.org."},
        {"https://0x7f.1/", "127.0.0.1"},
        {"https://[::1]:80/", "[::1]"},
        {"https://ex\u00E4mple.org/", "ex\u00E4mple.org"},
    };
    for (const auto& [text, host] : rows) {
        const auto url = URL::parse(text);
        ASSERT_TRUE(url) << text;
        EXPECT_EQ(url->host(), host);
    }
}

TEST(URL, givesTheFirstOfEachQueryItem) {
    const auto url =
        URL::parse("tarnwick://open?none&empty=&s%72c=a%3D%26b+c=d&src=2&=x&bad=%zz%0");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->queryItem("src"), "a=&b+c=d");
    EXPECT_EQ(url->queryItem("none"), "");
    EXPECT_EQ(url->queryItem("empty"), "");
    EXPECT_EQ(url->queryItem(""), "x");
    EXPECT_EQ(url->queryItem("bad"), "%zz%0");
    EXPECT_EQ(url->queryItem("other"), std::nullopt);
    EXPECT_EQ(URL::parse("tarnwick://open?src=%00\u00E9")->queryItem("src"), "\0\u00E9"s);
    EXPECT_EQ(URL::parse("tarnwick://open?")->queryItem(""), std::nullopt);
}

TEST(URL, resolvesReferences) {
    const auto page = URL::parse("https://example.org:8443/a/b?c=d#e");
    ASSERT_TRUE(page);
    const std::pair<const char*, const char*> rows[] = {
        {"x", "https://example.org:8443/a/x"},
        {"/x?y", "https://example.org:8443/x?y"},
        {"?y=z", "https://example.org:8443/a/b?y=z"},
        {"../.././x/../y", "https://example.org:8443/y"},
        {"//other.org/x", "https://other.org/x"},
        {"http://Other.org:1/x", "http://other.org:1/x"},
    };
    for (const auto& [reference, whole] : rows) {
        const auto url = page->resolved(reference);
        ASSERT_TRUE(url) << reference;
        EXPECT_EQ(url->string(), whole);
    }
    EXPECT_EQ(URL::parse("https://h/a/../b/c")->resolved("../x")->path(), "/x");
    EXPECT_FALSE(page->resolved(""));
    EXPECT_FALSE(page->resolved("//"));
    EXPECT_FALSE(page->resolved("x\r\ny"));
}

TEST(URL, growsByAComponent) {
    const auto base = URL::parse("https://example.org/api?k#f"), site = URL::parse("https://h");
    EXPECT_EQ(base->appending("//me/x").string(), "https://example.org/api/me/x?k#f");
    EXPECT_EQ(site->appending("a b?c#%\n\u00E9").string(), "https://h/a%20b%3Fc%23%25%0A%C3%A9");
    EXPECT_EQ(URL::parse(site->appending("../@:[").string()), site->appending("../@:["));
}

TEST(URL, knowsItsOrigin) {
    const auto url = URL::parse("https://example.org/a");
    EXPECT_TRUE(url->isOfOrigin(*URL::parse("HTTPS://u@EXAMPLE.org/b?c")));
    for (const char* other : {"http://example.org/a", "https://example.org:443/a",
                              "https://www.example.org/a", "https://example.org./a"})
        EXPECT_FALSE(url->isOfOrigin(*URL::parse(other))) << other;
}

} // namespace
} // namespace tarnwick
