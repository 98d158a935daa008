// SPDX-License-Identifier: GPL-3.0-or-later
#include <linux/UpdateFeed.h>

#include <support/UpdateOutcomes.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {

void PrintTo(UpdateFeedProblem problem, std::ostream* stream)
{
    *stream << UpdateFeedError(problem).what();
}

namespace {

using enum UpdateFeedProblem;
using namespace std::string_literals;

// The keys are those of the first two test vectors in RFC 8032, 7.1. All signatures were made by OpenSSL 3.0:
// openssl pkeyutl -sign -rawin -inkey key.pem -in text | openssl base64 -A
const PublicKey key =
    publicKeyFromHex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a").value();
const PublicKey otherKey =
    publicKeyFromHex("3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c").value();

const std::string text = R"({"version": "1.2.3", "notes": "Calmer meters.\nFewer surprises.", )"
                         R"("page": "https://velmor.example/releases/1.2.3"})";
const std::string signature =
    "08PK5QhHSJSYOkybbDFfyLY2b0PsW3ga6EIjtE88+6Q6tOA06yOyFLNDXFKzPxK/AEh08AtVDTX1JzJNdiPeCg==";
const AvailableUpdate update = {"1.2.3", "Calmer meters.\nFewer surprises.",
                                "https://velmor.example/releases/1.2.3"};

/// The text as a text in JSON.
std::string jsonText(std::string_view plain)
{
    std::string json = "\"";
    for (const char c : plain) {
        if (c == '"' || c == '\\')
            json += '\\';
        json += c;
    }
    return json + '"';
}

std::string document(const std::string& feed, const std::string& base64)
{
    return "{\"feed\": " + jsonText(feed) + ", \"signature\": " + jsonText(base64) + "}";
}

/// Absent where nothing is wrong.
std::optional<UpdateFeedProblem> problemOf(std::string_view fetched, const PublicKey& with = key)
{
    try {
        readUpdateFeed(fetched, with);
        return std::nullopt;
    } catch (const UpdateFeedError& error) {
        return error.problem();
    }
}

std::optional<UpdateFeedProblem> problemOfText(std::string_view verified)
{
    try {
        updateOfVerifiedText(verified);
        return std::nullopt;
    } catch (const UpdateFeedError& error) {
        return error.problem();
    }
}

std::string textWith(const std::string& version, const std::string& notes, const std::string& page)
{
    return R"({"version":")" + version + R"(","notes":")" + notes + R"(","page":")" + page + "\"}";
}

TEST(UpdateFeed, ReadsWhatIsSigned)
{
    EXPECT_EQ(readUpdateFeed(document(text, signature), key), update);
    EXPECT_EQ(
        readUpdateFeed(
            document(
                R"({"version":"2.0","notes":"Größere Ziffern ✓","page":"https://velmor.example/"})",
                "HcmHFirO2W2miSjk0fUGtacRBzISriVZD5xdoxt8lK2GN/GjI70pKtjDSBX1Vmx+FF42jVGfYMMw6xQP6KWnCw=="),
            key),
        (AvailableUpdate{"2.0", "Größere Ziffern ✓", "https://velmor.example/"}));
}

TEST(UpdateFeed, TheFormOfTheOuterLayerIsFree)
{
    // Another order, white space, unknown members, and characters that are escaped without need.
    const std::string escaped = "\\u007b" + jsonText(text).substr(2);
    EXPECT_EQ(readUpdateFeed("\n{ \"signature\" : \"" + signature +
                                 "\",\t\"published\": [1, {\"feed\": 2}], \"" + "fe\\u0065d\":\"" + escaped +
                                 " }\r\n",
                             key),
              update);
}

TEST(UpdateFeed, UnknownMembersOfTheTextAreIgnored)
{
    EXPECT_EQ(
        updateOfVerifiedText(R"({"a":null,"version":"1","b":[[]],"notes":"","page":"https://v.example",)"
                             R"("b":{"version":2}})"),
        (AvailableUpdate{"1", "", "https://v.example"}));
}

TEST(UpdateFeed, NoBitOfTheTextCanBeChanged)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string forged = text;
        forged[i] = forged[i] == 'x' ? 'y' : 'x';
        ASSERT_EQ(problemOf(document(forged, signature)), notSigned) << i;
    }
    EXPECT_EQ(problemOf(document(text + " ", signature)), notSigned);
    EXPECT_EQ(problemOf(document(text.substr(0, text.size() - 1), signature)), notSigned);
    EXPECT_EQ(problemOf(document("", signature)), notSigned);
}

TEST(UpdateFeed, NoCharacterOfTheSignatureCanBeChanged)
{
    for (std::size_t i = 0; i < signature.size(); ++i) {
        std::string forged = signature;
        forged[i] = forged[i] == 'A' ? 'B' : 'A';
        const auto problem = problemOf(document(text, forged));
        ASSERT_TRUE(problem == notSigned || problem == damagedSignature) << i;
    }
}

TEST(UpdateFeed, AnotherKeyRefusesIt)
{
    EXPECT_EQ(problemOf(document(text, signature), otherKey), notSigned);
}

TEST(UpdateFeed, KeysThatVerifyAnythingVerifyNothing)
{
    // The points of small order 1, 2 and 4, and signatures that fit them without a secret.
    for (const char* hex : {"0100000000000000000000000000000000000000000000000000000000000000",
                            "ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
                            "0000000000000000000000000000000000000000000000000000000000000000"}) {
        const PublicKey weak = publicKeyFromHex(hex).value();
        EXPECT_EQ(problemOf(document(text, "AQ" + std::string(84, 'A') + "=="), weak), notSigned);
        EXPECT_EQ(problemOf(document(text, std::string(86, 'A') + "=="), weak), notSigned);
        EXPECT_EQ(problemOf(document(text, signature), weak), notSigned);
    }
}

TEST(UpdateFeed, ASignatureMadeForSomethingElseIsNone)
{
    // Of the text without what is put before it.
    EXPECT_EQ(
        problemOf(document(
            text,
            "kK+In7tW47C9v/xbe/xKzPcC1dcB4SK2nLL4inQHaiGBpZwctj6qEUahENMaqp3cK/rcRgAZ7OwuSzq2oyS9BQ==")),
        notSigned);
    // The empty text is signed, and is no feed.
    EXPECT_EQ(
        problemOf(document(
            "", "RdM4EWIiobuz87ZZ67Jq3kCcBbdYv+oSVf0LXmXahTjdgn3LdvOq5bsyWjR3djE5aBzrU73gbZFIMmP7AbGFDQ==")),
        unreadable);
}

TEST(UpdateFeed, WhatIsSignedIsStillLookedAt)
{
    EXPECT_EQ(
        problemOf(document(
            R"({"version":"2.0","notes":"","page":"http://velmor.example/"})",
            "56cUwmVA5ue1jcNMeiV93rXVcyYS8aTxOOHZ704DkRrawn6JZldknxLtsym2CX1Vva4lSeQDSQlv2mwUSRVjDw==")),
        noPage);
}

TEST(UpdateFeed, NothingIsMadeOfATextThatIsNotSigned)
{
    // Whatever it holds, the answer is the same.
    for (const char* forged : {"", "{", "[]", "{\"version\": 1}", "\\", "null"})
        EXPECT_EQ(problemOf(document(forged, signature)), notSigned) << forged;
}

TEST(UpdateFeed, ASignatureIsTheStrictBase64FormOf64Bytes)
{
    const std::string zeros(86, 'A');
    EXPECT_EQ(problemOf(document(text, zeros + "==")), notSigned);
    for (const std::string& base64 :
         {std::string(), "="s, zeros, zeros + "=", zeros + "===", zeros + "== ", " " + zeros + "==",
          zeros.substr(1) + "==", zeros + "A=", zeros + "AA", zeros + "AAAA==", "\\n" + signature,
          signature.substr(0, 40) + "\\n" + signature.substr(40), std::string(88, '*'),
          signature.substr(0, 84), signature.substr(0, 85) + "h==",
          // The alphabet of URLs is another one.
          std::string(85, '_') + "w=="})
        EXPECT_EQ(problemOf("{\"feed\":" + jsonText(text) + ",\"signature\":\"" + base64 + "\"}"),
                  damagedSignature)
            << base64;
}

TEST(UpdateFeed, ADocumentThatIsNoSuchObjectIsRefused)
{
    const std::string feed = "\"feed\":" + jsonText(text);
    const std::string sign = "\"signature\":\"" + signature + "\"";
    ASSERT_EQ(problemOf("{" + feed + "," + sign + "}"), std::nullopt);
    for (const std::string& fetched :
         {std::string(), "<html></html>"s, "null"s, "[]"s, "\"feed\""s, "{}"s, "{" + feed + "}",
          "{" + sign + "}", "{" + feed + ",", "{" + feed + "," + sign, "{" + feed + "," + sign + "}}",
          "{" + feed + "," + sign + ",}", "[{" + feed + "," + sign + "}]", "{" + feed + "," + sign + "}{}",
          "{\"feed\":" + text + "," + sign + "}", "{\"feed\":null," + sign + "}",
          "{" + feed + ",\"signature\":7}", "{\"Feed\":" + jsonText(text) + "," + sign + "}"})
        EXPECT_EQ(problemOf(fetched), noFeed) << fetched;
}

TEST(UpdateFeed, MembersThatComeTwiceAreRefused)
{
    const std::string feed = "\"feed\":" + jsonText(text);
    const std::string sign = "\"signature\":\"" + signature + "\"";
    EXPECT_EQ(problemOf("{" + feed + "," + feed + "," + sign + "}"), noFeed);
    EXPECT_EQ(problemOf("{" + sign + "," + feed + "," + sign + "}"), noFeed);
    EXPECT_EQ(problemOf("{" + feed + "," + sign + ",\"f\\u0065ed\":\"\"}"), noFeed);
    EXPECT_EQ(problemOfText(R"({"version":"1","version":"2","notes":"","page":"https://velmor.example"})"),
              unreadable);
}

TEST(UpdateFeed, ByteOrderMarksNullBytesAndBrokenUnicodeAreRefused)
{
    const std::string good = document(text, signature);
    EXPECT_EQ(problemOf("\xEF\xBB\xBF" + good), noFeed);
    EXPECT_EQ(problemOf(good + '\0'), noFeed);
    EXPECT_EQ(problemOf('\0' + good), noFeed);
    EXPECT_EQ(problemOf(document(std::string("{\0}", 3), signature)), noFeed);
    EXPECT_EQ(problemOf(document("{\xFF}", signature)), noFeed);
    EXPECT_EQ(problemOf(document("{\xED\xA0\x80}", signature)), noFeed);
    EXPECT_EQ(problemOfText("\xEF\xBB\xBF" + text), unreadable);
    EXPECT_EQ(problemOfText(textWith("1", "\xC0\x80", "https://velmor.example")), unreadable);
    // Half a surrogate pair, from an escape: readers differ in whether that is JSON.
    EXPECT_NE(problemOfText(textWith("1", "\\uD800", "https://velmor.example")), std::nullopt);
    EXPECT_NE(problemOfText(textWith("1", "\\uDC00", "https://velmor.example")), std::nullopt);
}

TEST(UpdateFeed, DeepNestingIsRefused)
{
    const std::string depths(100000, '[');
    EXPECT_EQ(problemOf(depths), noFeed);
    EXPECT_EQ(problemOf("{\"feed\":" + depths), noFeed);
    EXPECT_EQ(
        problemOf("{\"a\":" + depths + std::string(100000, ']') + "," + document(text, signature).substr(1)),
        noFeed);
    EXPECT_EQ(problemOfText(depths + std::string(100000, ']')), unreadable);
}

TEST(UpdateFeed, ALargeDocumentIsRefusedUnread)
{
    const std::string good = document(text, signature);
    EXPECT_EQ(problemOf(good + std::string(256 * 1024 - good.size(), ' ')), std::nullopt);
    EXPECT_EQ(problemOf(good + std::string(256 * 1024 - good.size() + 1, ' ')), tooLarge);
    EXPECT_EQ(problemOf(std::string(10'000'000, '{')), tooLarge);
}

TEST(UpdateFeed, ATextThatLacksSomethingIsRefused)
{
    for (const char* lacking :
         {"", "[]", "1", "{}", R"({"version":"1","notes":""})",
          R"({"version":"1","page":"https://v.example"})", R"({"notes":"","page":"https://v.example"})",
          R"({"version":1.2,"notes":"","page":"https://v.example"})",
          R"({"version":"1","notes":null,"page":"https://v.example"})",
          R"({"version":"1","notes":"","page":["https://v.example"]})",
          R"({"version":"1","notes":"","page":"https://v.example"} x)"})
        EXPECT_EQ(problemOfText(lacking), unreadable) << lacking;
}

TEST(UpdateFeed, KnowsAVersionWhenItSeesOne)
{
    for (const char* version : {"0", "1", "1.2", "1.2.3", "1.2.3.4", "0.0.0.0", "007.08", "999999999",
                                "999999999.999999999.999999999.999999999"}) {
        EXPECT_TRUE(isVersion(version)) << version;
        EXPECT_EQ(problemOfText(textWith(version, "", "https://v.example")), std::nullopt) << version;
    }
    for (const char* version :
         {"",           ".",          "1.",         ".1",    "1..2",     "1.2.3.4.5", "1.2.3.4.",
          "-1",         "+1",         "1.-2",       "1.+2",  " 1",       "1 ",        "1. 2",
          "1,2",        "v1",         "1a",         "1.2b3", "1.2-beta", "0x1",       "1e3",
          "1000000000", "0000000001", "1.2\\u0000", "1\\n",  "\\u0661",  "\\uFF11"}) {
        EXPECT_FALSE(isVersion(version)) << version;
        EXPECT_EQ(problemOfText(textWith(version, "", "https://v.example")), noVersion) << version;
    }
    EXPECT_FALSE(isVersion(std::string_view("1\0", 2)));
}

TEST(UpdateFeed, ComparesVersionsByTheirNumbers)
{
    const std::vector<std::vector<std::string>> ascending = {{"0", "0.0", "0.0.0.0"},
                                                             {"0.0.0.1"},
                                                             {"0.1", "0.01"},
                                                             {"0.9.9"},
                                                             {"0.10", "0.10.0"},
                                                             {"1", "1.0", "1.0.0", "01"},
                                                             {"1.0.0.9"},
                                                             {"1.0.1"},
                                                             {"1.2"},
                                                             {"1.2.3"},
                                                             {"1.11"},
                                                             {"2"},
                                                             {"10"},
                                                             {"999999999"},
                                                             {"999999999.0.0.999999999"}};
    for (std::size_t a = 0; a < ascending.size(); ++a) {
        for (std::size_t b = 0; b < ascending.size(); ++b) {
            for (const auto& left : ascending[a]) {
                for (const auto& right : ascending[b])
                    EXPECT_EQ(compareVersions(left, right), std::partial_ordering(a <=> b))
                        << left << " and " << right;
            }
        }
    }
    EXPECT_EQ(compareVersions("1", "x"), std::partial_ordering::unordered);
    EXPECT_EQ(compareVersions("", "1"), std::partial_ordering::unordered);
}

TEST(UpdateFeed, OnlyANewerVersionIsOffered)
{
    for (const char* older : {"1.2.2", "1.2", "0.9.9", "1.2.2.9", "1"})
        EXPECT_EQ(outcomeFor(update, older), UpdateOutcome(update)) << older;
    for (const char* current : {"1.2.3", "1.2.3.0", "1.2.4", "1.2.3.1", "2", "1.10"})
        EXPECT_EQ(outcomeFor(update, current), UpdateOutcome(UpToDate{current})) << current;
    // Nothing is newer than what nobody knows.
    EXPECT_EQ(outcomeFor(update, "unknown"), UpdateOutcome(UpToDate{"unknown"}));
}

TEST(UpdateFeed, ThePageIsASafeWebAddress)
{
    const std::string longest = "https://velmor.example/" + std::string(2048 - 23, 'a');
    for (const std::string& page :
         {"https://velmor.example"s, "https://velmor.example/"s, "https://velmor.example:8443/a"s,
          "https://127.0.0.1:65535/"s, "https://a-b.example/%20%C3%A4?x=1&y=@#[z]"s,
          "https://velmor.example?x"s, "https://velmor.example#x"s, "https://localhost/a:b@c"s, longest}) {
        EXPECT_TRUE(isSafeWebAddress(page)) << page;
        EXPECT_EQ(problemOfText(textWith("1", "", page)), std::nullopt) << page;
    }
    for (const std::string& page : {std::string(),
                                    "velmor.example"s,
                                    "//velmor.example"s,
                                    "http://velmor.example/"s,
                                    "javascript:alert(1)"s,
                                    "javascript://velmor.example/%0Aalert(1)"s,
                                    "file:///etc/passwd"s,
                                    "data:text/html,x"s,
                                    "ftp://velmor.example"s,
                                    "https:velmor.example"s,
                                    "https:/velmor.example"s,
                                    "https://"s,
                                    "https:///a"s,
                                    "https://:443/"s,
                                    "https://?x"s,
                                    "https://#x"s,
                                    "https://user@velmor.example/"s,
                                    "https://user:password@velmor.example/"s,
                                    "https://@velmor.example/"s,
                                    "https://velmor.example@evil.example"s,
                                    "https://velmor.example:443@evil.example"s,
                                    "https://velmor.example:/"s,
                                    "https://velmor.example:0/"s,
                                    "https://velmor.example:65536/"s,
                                    "https://velmor.example:4x/"s,
                                    "https://velmor.example:+4/"s,
                                    "https://velmor.example:443:1/"s,
                                    "https://velmor..example/"s,
                                    "https://.example/"s,
                                    "https://example./"s,
                                    "https://-a.example/"s,
                                    "https://a-.example/"s,
                                    "https://[::1]/"s,
                                    "https://a_b.example/"s,
                                    "https://v%65lmor.example/"s,
                                    "https://" + std::string(64, 'a') + ".example/",
                                    "https://velmor.example\\\\@evil.example/"s,
                                    "https://velmor.example/a b"s,
                                    "https://velmor.example/\\n"s,
                                    "https://velmor.example/\\u0000"s,
                                    "https://velmor.example/\\u007F"s,
                                    "https://velmor.example/%"s,
                                    "https://velmor.example/%4"s,
                                    "https://velmor.example/%zz"s,
                                    "https://velmor.example/%+4"s,
                                    "https://velmor.example/%0a"s,
                                    "https://velmor.example/%00"s,
                                    "https://velmor.example/%7F"s,
                                    "https://velmor.example/ä"s,
                                    "https://vеlmor.example/"s,
                                    "https://velmor.example/\\\""s,
                                    "https://velmor.example/<"s,
                                    "https://velmor.example/`"s,
                                    "https://velmor.example/|"s,
                                    " https://velmor.example/"s,
                                    "https://velmor.example/ "s,
                                    "HTTPS://velmor.example/"s,
                                    "\\u202Ehttps://velmor.example/"s,
                                    longest + "a"}) {
        EXPECT_FALSE(isSafeWebAddress(page)) << page;
        EXPECT_EQ(problemOfText(textWith("1", "", page)), noPage) << page;
    }
}

TEST(UpdateFeed, ControlCharactersAreTakenOutOfTheNotes)
{
    const auto notesOf = [](const std::string& notes) {
        return updateOfVerifiedText(textWith("1", notes, "https://v.example")).notes;
    };
    EXPECT_EQ(notesOf("one\\ntwo\\tthree"), "one\ntwo\tthree");
    EXPECT_EQ(notesOf("one\\r\\ntwo\\r"), "one\ntwo");
    EXPECT_EQ(notesOf("\\u0000a\\u0001b\\u0008\\u000b\\u000c\\u001b[31mc\\u001f\\u007fd"), "ab[31mcd");
    EXPECT_EQ(notesOf("a\\u0080\\u0085\\u009f\\u00a0b"), "a\u00A0b");
    EXPECT_EQ(notesOf("<b>&amp;</b>"), "<b>&amp;</b>");
    EXPECT_EQ(notesOf("ä → ✓ 🎧 \\uD83C\\uDFA7"), "ä → ✓ 🎧 🎧");
}

TEST(UpdateFeed, NothingInTheNotesTurnsTheDirectionOfOtherText)
{
    const auto notesOf = [](const std::string& notes) {
        return updateOfVerifiedText(textWith("1", notes, "https://v.example")).notes;
    };
    EXPECT_EQ(notesOf("a\\u202a\\u202b\\u202c\\u202d\\u202eb\\u2066\\u2067\\u2068\\u2069c"), "abc");
    EXPECT_EQ(notesOf("a\u202E\u2066b"), "ab");
    EXPECT_EQ(notesOf("\u2029\u202F\u2065\u206A"), "\u2029\u202F\u2065\u206A");
    // Scripts that run from right to left are as they are, with their marks.
    EXPECT_EQ(notesOf("שלום\u200F!"), "שלום\u200F!");
}

TEST(UpdateFeed, TheNotesMayHave64KiB)
{
    const auto problemOfNotes = [](const std::string& notes) {
        return problemOfText(textWith("1", notes, "https://v.example"));
    };
    EXPECT_EQ(problemOfNotes(std::string(65536, 'a')), std::nullopt);
    EXPECT_EQ(problemOfNotes(std::string(65537, 'a')), unusableNotes);
}

TEST(UpdateFeed, EachRefusalHasALineOfItsOwn)
{
    std::vector<std::string> lines;
    for (const auto problem :
         {tooLarge, noFeed, damagedSignature, notSigned, unreadable, noVersion, noPage, unusableNotes}) {
        lines.emplace_back(UpdateFeedError(problem).what());
        EXPECT_TRUE(lines.back().ends_with('.')) << lines.back();
    }
    std::ranges::sort(lines);
    EXPECT_EQ(std::ranges::adjacent_find(lines), lines.end());
    EXPECT_STREQ(UpdateFeedError(notSigned).what(),
                 "The update information is not signed by Velmor's makers.");
}

TEST(UpdateFeed, AKeyIs64HexadecimalDigits)
{
    const std::string hex = "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a";
    EXPECT_EQ(publicKeyFromHex(hex).value()[0], 0xD7);
    EXPECT_EQ(publicKeyFromHex(hex).value()[31], 0x1A);
    EXPECT_EQ(publicKeyFromHex("D75A980182B10AB7D54BFED3C964073A0EE172F3DAA62325AF021A68F707511A"), key);
    for (const std::string& other :
         {std::string(), hex.substr(1), hex.substr(2), hex + "0", hex + "00", " " + hex.substr(1),
          hex.substr(0, 63) + "g", "0x" + hex.substr(2), hex.substr(0, 63) + " "})
        EXPECT_EQ(publicKeyFromHex(other), std::nullopt) << other;
}

} // namespace
} // namespace velmor
