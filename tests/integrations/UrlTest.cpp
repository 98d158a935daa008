// SPDX-License-Identifier: GPL-3.0-or-later
#include <integrations/Url.h>

#include <gtest/gtest.h>

#include <string>

namespace velmor {
namespace {

Url url(const std::string& text)
{
    return Url::fromText(text).value();
}

std::string appended(const std::string& base)
{
    const auto result = url(base).withQueryItems(url(base).queryItems().value());
    return result ? result->text() : "none";
}

TEST(Url, ATextWithAnIllegalCharacterIsNone)
{
    using namespace std::string_literals;
    for (const std::string& text :
         {""s, "velmor://a b"s, " velmor://spl"s, "velmor://spl\n"s, "velmor://\0spl"s, "velmor://ä"s,
          "velmor://\""s, "velmor://<"s, "velmor://|"s, "velmor://^"s, "velmor://`"s, "velmor://\\"s,
          "velmor://{"s, "\tjavascript:x"s})
        EXPECT_FALSE(Url::fromText(text)) << text;
}

TEST(Url, ATextWithABrokenPercentCodeIsNone)
{
    for (const char* text : {"velmor://spl?x=%", "velmor://spl?x=%4", "velmor://spl?x=%zz", "velmor://%G0"})
        EXPECT_FALSE(Url::fromText(text)) << text;
    EXPECT_TRUE(Url::fromText("velmor://spl?x=%4a%4A"));
}

TEST(Url, TheSchemeIsInLowerCase)
{
    EXPECT_EQ(url("VELMOR://spl").scheme(), "velmor");
    EXPECT_EQ(url("web+velmor.x-1:spl").scheme(), "web+velmor.x-1");
    for (const char* text : {"spl", "1velmor://spl", ":spl", "/a:b", "vel%6dor:spl", "?a:b"})
        EXPECT_EQ(url(text).scheme(), std::nullopt) << text;
}

TEST(Url, TheHostIsWithoutUserPortAndBrackets)
{
    EXPECT_EQ(url("velmor://spl").host(), "spl");
    EXPECT_EQ(url("velmor://SPL/x?y").host(), "SPL");
    EXPECT_EQ(url("velmor://user:secret@spl:80/").host(), "spl");
    EXPECT_EQ(url("velmor://spl:abc/").host(), "spl");
    EXPECT_EQ(url("velmor://[::1]:80/").host(), "::1");
    EXPECT_EQ(url("velmor://%73pl").host(), "spl");
}

TEST(Url, AnEmptyHostIsNone)
{
    for (const char* text : {"velmor:session/start", "velmor:///spl", "velmor://", "velmor://?x",
                             "velmor://:80", "velmor://user@", "velmor:", "velmor:/spl", "velmor://%FF"})
        EXPECT_EQ(url(text).host(), std::nullopt) << text;
}

TEST(Url, TheFirstPathComponentThatIsNotEmptyCounts)
{
    EXPECT_EQ(url("velmor://session/start/anything").firstPathComponent(), "start");
    EXPECT_EQ(url("velmor://session//start").firstPathComponent(), "start");
    EXPECT_EQ(url("velmor://session/st%61rt?a/b").firstPathComponent(), "start");
    EXPECT_EQ(url("velmor://session/%FF").firstPathComponent(), "%FF");
    EXPECT_EQ(url("velmor://session/%2F/start").firstPathComponent(), "start");
    EXPECT_EQ(url("velmor:/session/start").firstPathComponent(), "session");
    for (const char* text : {"velmor://session", "velmor://session/", "velmor://session//",
                             "velmor://session?a/b", "velmor://session#/start"})
        EXPECT_EQ(url(text).firstPathComponent(), std::nullopt) << text;
}

TEST(Url, QueryItemsAreDecodedInTheirOrder)
{
    using Items = std::vector<QueryItem>;
    EXPECT_EQ(url("velmor://a?b=1&c&d=&b=%20%26+&=e").queryItems(),
              (Items{{"b", "1"}, {"c", std::nullopt}, {"d", ""}, {"b", " &+"}, {"", "e"}}));
    EXPECT_EQ(url("velmor://a?x-success=app://b?c=d:e@f").queryItems(),
              (Items{{"x-success", "app://b?c=d:e@f"}}));
    EXPECT_EQ(url("velmor://a").queryItems(), Items());
    EXPECT_EQ(url("velmor://a?").queryItems(), Items());
    EXPECT_EQ(url("velmor://a#b?c=d").queryItems(), Items());
}

TEST(Url, OneThatDoesNotPartIntoComponentsHasNoItemsAtAll)
{
    for (const char* text : {"velmor://spl:abc?x=y", "velmor://a[?x=y", "velmor://a?x=y#z#"}) {
        EXPECT_EQ(url(text).queryItems(), std::nullopt) << text;
        EXPECT_FALSE(url(text).withQueryItems({{"a", "b"}})) << text;
    }
}

TEST(Url, ItemsAreEncodedByOneRule)
{
    EXPECT_EQ(url("app://x").withQueryItems({{"a-._~!$'()*+,;:@/?Z09", "-._~!$'()*+,;:@/?Z09"}})->text(),
              "app://x?a-._~!$'()*+,;:@/?Z09=-._~!$'()*+,;:@/?Z09");
    EXPECT_EQ(url("app://x").withQueryItems({{"k", std::string(" &=#%[]\"<>\\^`{|}\n\x7f\0ä", 21)}})->text(),
              "app://x?k=%20%26%3D%23%25%5B%5D%22%3C%3E%5C%5E%60%7B%7C%7D%0A%7F%00%C3%A4");
}

TEST(Url, TheUrlsOwnItemsAreEncodedAnew)
{
    EXPECT_EQ(appended("app://x?a=%2B%2f%41&b=c=d&flag&empty=&=&z=%ff"),
              "app://x?a=+/A&b=c%3Dd&flag&empty=&=&z=%FF");
    EXPECT_EQ(appended("app://x?a=1&&b=2"), "app://x?a=1&&b=2");
}

TEST(Url, ItemsComeBeforeTheFragmentAndAllElseIsKept)
{
    EXPECT_EQ(url("App://User:p%41@Host:80/P%2Fq?a=1#top?x").withQueryItems({{"k", "v"}})->text(),
              "App://User:p%41@Host:80/P%2Fq?k=v#top?x");
    EXPECT_EQ(url("app:?").withQueryItems({{"k", "v"}})->text(), "app:?k=v");
    EXPECT_EQ(url("app://host?a#b").withQueryItems({{"k", "v"}})->text(), "app://host?k=v#b");
    EXPECT_EQ(url("app:done").withQueryItems({{"k", "v"}})->text(), "app:done?k=v");
    EXPECT_EQ(url("app://x?a=1").withQueryItems({})->text(), "app://x");
}

} // namespace
} // namespace velmor
