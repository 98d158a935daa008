// SPDX-License-Identifier: GPL-3.0-or-later
#include "FeedUpdaterFixture.h"

#include <base/Print.h>
#include <support/CapturedOutput.h>
#include <support/RunProgram.h>
#include <support/TemporaryFolder.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <sodium.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace velmor {
namespace {

using namespace velmor::test;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

TEST_F(FeedUpdaterTest, ANewerVersionIsOffered)
{
    EXPECT_EQ(outcomeOf(document(feedWith("2.0"))), newer);
    EXPECT_TRUE(couldCheckAtOutcome);
}

TEST_F(FeedUpdaterTest, TheSameVersionAndAnOlderOneAreNot)
{
    EXPECT_EQ(outcomeOf(document(feedWith("1.2.3"))), UpdateOutcome(UpToDate{"1.2.3"}));
    EXPECT_EQ(outcomeOf(document(feedWith("1.2.2.9"))), UpdateOutcome(UpToDate{"1.2.3"}));
}

TEST_F(FeedUpdaterTest, ADocumentWithoutAStatedLengthEndsWithTheConnection)
{
    EXPECT_EQ(outcomeOf(bytesAndTheEnd(head("200 OK", "") + feedWith("2.0"))), newer);
}

TEST_F(FeedUpdaterTest, ADocumentInPiecesIsPutTogether)
{
    const std::string body = feedWith("2.0");
    EXPECT_EQ(outcomeOf([&](QTcpSocket& connection) {
                  send(connection, head("200 OK", lengthField(body.size())) + body.substr(0, 50));
                  QTimer::singleShot(50, &connection, [&] { send(connection, body.substr(50)); });
              }),
              newer);
}

TEST_F(FeedUpdaterTest, TheRequestTellsTheVersionAndNothingOfTheUser)
{
    ASSERT_EQ(outcomeOf(document(feedWith("2.0"))), newer);
    ASSERT_THAT(server.requests, SizeIs(1));
    const std::string& request = server.requests.front();
    EXPECT_TRUE(request.starts_with("GET /feed HTTP/1.1\r\n")) << request;
    EXPECT_THAT(request,
                AllOf(HasSubstr("User-Agent: Velmor/1.2.3\r\n"), HasSubstr("Accept-Language: en\r\n"),
                      HasSubstr("Accept-Encoding: identity\r\n"), Not(HasSubstr("Mozilla")),
                      Not(HasSubstr("Cookie"))));
}

TEST_F(FeedUpdaterTest, NothingIsKeptFromOneCheckToTheNext)
{
    const std::string body = feedWith("2.0");
    const Answer answer = bytesAndTheEnd(head("200 OK", "Set-Cookie: user=1; Path=/\r\nETag: \"1\"\r\n"
                                                        "Cache-Control: max-age=86400\r\n" +
                                                            lengthField(body.size())) +
                                         body);
    const test::QuietLines quiet;
    server.answer("/feed", answer);
    make(server.address());
    for (std::size_t check = 1; check <= 2; ++check) {
        updater->checkForUpdates();
        ASSERT_TRUE(runUntil([&] { return outcomes.size() == check; }));
        EXPECT_EQ(outcomes.back(), newer);
    }
    ASSERT_THAT(server.requests, SizeIs(2));
    EXPECT_EQ(server.requests.front(), server.requests.back());
}

TEST_F(FeedUpdaterTest, AForgedFeedIsRefusedAndTheFailurePrinted)
{
    server.answer("/feed", document(feedWith("2.0", "1.9")));
    make(server.address());
    test::CapturedOutput output;
    updater->checkForUpdates();
    ASSERT_TRUE(runUntil([&] { return !outcomes.empty(); }));
    EXPECT_THAT(outcomes, ElementsAre(failure("The update information is not signed by Velmor's makers.")));
    EXPECT_EQ(output.text(),
              "[Velmor] Update check failed: The update information is not signed by Velmor's makers.\n");
}

TEST_F(FeedUpdaterTest, ACheckThatSucceedsPrintsNothing)
{
    server.answer("/feed", document(feedWith("2.0")));
    make(server.address());
    test::CapturedOutput output;
    updater->checkForUpdates();
    ASSERT_TRUE(runUntil([&] { return !outcomes.empty(); }));
    EXPECT_EQ(output.text(), "");
}

TEST_F(FeedUpdaterTest, ABodyThatBreaksOffIsRefused)
{
    const std::string body = feedWith("2.0");
    const UpdateOutcome brokenOff = failure("The connection to the update server broke off.");
    EXPECT_EQ(outcomeOf(bytesAndTheEnd(head("200 OK", lengthField(body.size())) + body.substr(0, 40))),
              brokenOff);
    // All of the feed is there, but not all that was announced.
    EXPECT_EQ(outcomeOf(bytesAndTheEnd(head("200 OK", lengthField(body.size() + 10)) + body)), brokenOff);
    EXPECT_EQ(outcomeOf(bytesAndTheEnd(head("200 OK", "Transfer-Encoding: chunked\r\n") + "10\r\n{\"feed\"")),
              brokenOff);
    EXPECT_EQ(outcomeOf(bytesAndTheEnd(head("200 OK", "") + body.substr(0, 40))),
              failure("What the update server sent is no update information."));
}

TEST_F(FeedUpdaterTest, AServerThatSaysNothingAndClosesIsRefused)
{
    EXPECT_EQ(outcomeOf([](QTcpSocket& connection) { connection.disconnectFromHost(); }),
              failure("The connection to the update server broke off."));
}

TEST_F(FeedUpdaterTest, WhatIsNoHttpIsRefused)
{
    EXPECT_TRUE(std::holds_alternative<UpdateCheckFailure>(outcomeOf(bytesAndTheEnd("SSH-2.0-x\r\n\r\n"))));
}

TEST_F(FeedUpdaterTest, ALargeDocumentIsRefused)
{
    const UpdateOutcome tooLarge = failure("The update information is too large.");
    std::string body = feedWith("2.0");
    body.append(256 * 1024 - body.size(), ' ');
    EXPECT_EQ(outcomeOf(document(body)), newer);
    body += ' ';
    EXPECT_EQ(outcomeOf(document(body)), tooLarge);
    EXPECT_EQ(outcomeOf(bytesAndTheEnd(head("200 OK", "") + body)), tooLarge);
    // None of it has to come.
    EXPECT_EQ(outcomeOf([&](QTcpSocket& connection) {
                  send(connection, head("200 OK", lengthField(body.size())));
              }),
              tooLarge);
}

TEST_F(FeedUpdaterTest, ABodyWithoutEndIsLeft)
{
    const UpdateOutcome tooLarge = failure("The update information is too large.");
    EXPECT_EQ(outcomeOf(endless("")), tooLarge);
    EXPECT_EQ(outcomeOf(endless("Content-Length: 99999999999999\r\n")), tooLarge);
}

TEST_F(FeedUpdaterTest, APackedDocumentIsNotUnpacked)
{
    // An empty gzip member.
    const std::string packed("\x1F\x8B\x08\0\0\0\0\0\0\x03\x03\0\0\0\0\0\0\0\0\0", 20);
    EXPECT_EQ(outcomeOf(bytesAndTheEnd(
                  head("200 OK", "Content-Encoding: gzip\r\n" + lengthField(packed.size())) + packed)),
              failure("What the update server sent is no update information."));
}

TEST_F(FeedUpdaterTest, OnlyTheStatus200IsGood)
{
    const std::string body = feedWith("2.0");
    for (const auto& [status, number] :
         std::map<std::string, std::string>{{"404 Not Found", "404"},
                                            {"500 Internal Server Error", "500"},
                                            {"401 Unauthorized", "401"},
                                            {"407 Proxy Authentication Required", "407"},
                                            {"206 Partial Content", "206"},
                                            {"201 Created", "201"},
                                            {"300 Multiple Choices", "300"},
                                            {"304 Not Modified", "304"}})
        EXPECT_EQ(outcomeOf(bytesAndTheEnd(head(status, lengthField(body.size())) + body)),
                  failure("The update server answers with the status " + number + "."))
            << status;
    // A redirect to nowhere.
    EXPECT_EQ(outcomeOf(bytesAndTheEnd(head("302 Found", lengthField(body.size())) + body)),
              failure("The update server answers with the status 302."));
}

TEST_F(FeedUpdaterTest, RedirectsAreFollowed)
{
    FeedServer other;
    server.answer("/1", redirect("/2", "301 Moved Permanently"));
    server.answer("/2", redirect(server.address("/3"), "307 Temporary Redirect"));
    server.answer("/3", redirect(other.address("/4"), "308 Permanent Redirect"));
    other.answer("/4", document(feedWith("2.0")));
    EXPECT_EQ(outcomeAt(server.address("/1")), newer);
    EXPECT_THAT(server.requests, SizeIs(3));
    EXPECT_THAT(other.requests, SizeIs(1));
}

TEST_F(FeedUpdaterTest, WhatARedirectSaysBesideItsTargetIsNotRead)
{
    server.answer("/new", document(feedWith("2.0")));
    // It never ends: whoever read it would wait.
    EXPECT_EQ(outcomeOf([](QTcpSocket& connection) {
                  send(connection, head("303 See Other", "Location: /new\r\n"
                                                         "Content-Length: 99999999999\r\n") +
                                       feedWith("3.0"));
              }),
              newer);
}

TEST_F(FeedUpdaterTest, FourRedirectsAreTooMany)
{
    const UpdateOutcome tooMany = failure("The update server redirects too often.");
    for (const int number : {1, 2, 3, 4})
        server.answer("/" + std::to_string(number), redirect("/" + std::to_string(number + 1)));
    server.answer("/5", document(feedWith("2.0")));
    EXPECT_EQ(outcomeAt(server.address("/1")), tooMany);
    EXPECT_THAT(server.requests, SizeIs(4));
    EXPECT_EQ(outcomeAt(server.address("/2")), newer);
}

TEST_F(FeedUpdaterTest, ARedirectToItselfEnds)
{
    EXPECT_EQ(outcomeOf(redirect("/feed")), failure("The update server redirects too often."));
    EXPECT_THAT(server.requests, SizeIs(4));
}

TEST_F(FeedUpdaterTest, ARedirectToWhatIsNotSecureIsRefused)
{
    QTcpServer plain;
    ASSERT_TRUE(plain.listen(QHostAddress::LocalHost));
    const std::string port = std::to_string(plain.serverPort());
    const UpdateOutcome refused = failure("The update server redirects to an address that is not secure.");
    for (const std::string& target :
         {"http://127.0.0.1:" + port + "/", "HTTP://127.0.0.1:" + port + "/",
          "//user@127.0.0.1:" + port + "/", "https://user:word@127.0.0.1:" + port + "/",
          "ftp://127.0.0.1:" + port + "/", std::string("file:///etc/hostname"),
          std::string("data:text/plain,x"), std::string("javascript:x")})
        EXPECT_EQ(outcomeOf(redirect(target)), refused) << target;
    EXPECT_FALSE(plain.hasPendingConnections());
}

TEST_F(FeedUpdaterTest, AServerThatDoesNotAnswerIsGivenUp)
{
    const UpdateOutcome gaveUp = failure("The update server did not answer in time.");
    EXPECT_EQ(outcomeOf(silence(), 0.3), gaveUp);
    // In the middle of the body too.
    EXPECT_EQ(
        outcomeOf([](QTcpSocket& connection) { send(connection, head("200 OK", lengthField(9)) + "{"); },
                  0.3),
        gaveUp);
}

TEST_F(FeedUpdaterTest, AServerThatGoesOnSlowlyIsGivenUpToo)
{
    EXPECT_EQ(outcomeOf(
                  [](QTcpSocket& connection) {
                      send(connection, head("200 OK", lengthField(1000)));
                      auto* const pump = new QTimer(&connection);
                      QObject::connect(pump, &QTimer::timeout, &connection, [&] { send(connection, " "); });
                      pump->start(20);
                  },
                  0.3),
              failure("The update server did not answer in time."));
}

TEST_F(FeedUpdaterTest, TheTimeRunsOnThroughRedirects)
{
    server.answer("/next", silence());
    EXPECT_EQ(outcomeOf(redirect("/next"), 0.5), failure("The update server did not answer in time."));
}

TEST_F(FeedUpdaterTest, AServerThatMakesNoSecureConnectionIsGivenUp)
{
    QTcpServer mute;
    ASSERT_TRUE(mute.listen(QHostAddress::LocalHost));
    EXPECT_EQ(outcomeAt("https://127.0.0.1:" + std::to_string(mute.serverPort()) + "/", 0.3),
              failure("The update server did not answer in time."));
}

TEST_F(FeedUpdaterTest, AServerThatNobodyVouchesForIsRefusedBeforeItIsAskedAnything)
{
    const UpdateOutcome refused = failure("No secure connection to the update server could be made.");
    FeedServer stranger(makeIdentity("IP:127.0.0.1"));
    stranger.answer("/feed", document(feedWith("2.0")));
    EXPECT_EQ(outcomeAt(stranger.address()), refused);
    EXPECT_THAT(stranger.requests, IsEmpty());
    // A redirect brings nobody there either.
    EXPECT_EQ(outcomeOf(redirect(stranger.address())), refused);
    EXPECT_THAT(stranger.requests, IsEmpty());
}

TEST_F(FeedUpdaterTest, ACertificateForAnotherNameIsRefused)
{
    const Identity other = makeIdentity("DNS:velmor.example");
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates({other.certificate});
    QSslConfiguration::setDefaultConfiguration(tls);
    FeedServer elsewhere(other);
    elsewhere.answer("/feed", document(feedWith("2.0")));
    EXPECT_EQ(outcomeAt(elsewhere.address()),
              failure("No secure connection to the update server could be made."));
    EXPECT_THAT(elsewhere.requests, IsEmpty());
}

TEST_F(FeedUpdaterTest, NobodyListeningIsAFailure)
{
    std::string address;
    {
        const FeedServer gone;
        address = gone.address();
    }
    EXPECT_EQ(outcomeAt(address), failure("The update server cannot be reached."));
}

TEST_F(FeedUpdaterTest, AnUnknownNameIsAFailure)
{
    // Of which kind is up to the network that the test runs in.
    EXPECT_TRUE(std::holds_alternative<UpdateCheckFailure>(outcomeAt("https://velmor.invalid/feed", 5)));
}

TEST_F(FeedUpdaterTest, AFailureIsFollowedByAGoodCheck)
{
    const test::QuietLines quiet;
    server.answer("/feed", document("?"));
    make(server.address());
    updater->checkForUpdates();
    ASSERT_TRUE(runUntil([&] { return outcomes.size() == 1; }));
    server.answer("/feed", document(feedWith("2.0")));
    updater->checkForUpdates();
    ASSERT_TRUE(runUntil([&] { return outcomes.size() == 2; }));
    EXPECT_THAT(outcomes,
                ElementsAre(failure("What the update server sent is no update information."), newer));
}

TEST_F(FeedUpdaterTest, CannotCheckWhileACheckIsUnderWay)
{
    server.answer("/feed", document(feedWith("2.0")));
    make(server.address());
    EXPECT_TRUE(updater->canCheckForUpdates);
    std::vector<bool> values;
    const Subscription changes =
        updater->canCheckForUpdates.subscribe([&](bool canCheck) { values.push_back(canCheck); });
    updater->checkForUpdates();
    EXPECT_FALSE(updater->canCheckForUpdates);
    ASSERT_TRUE(runUntil([&] { return !outcomes.empty(); }));
    EXPECT_THAT(values, ElementsAre(false, true));
}

TEST_F(FeedUpdaterTest, ASecondCheckInTheMiddleOfTheFirstDoesNothing)
{
    QTcpSocket* asked = nullptr;
    server.answer("/feed", [&](QTcpSocket& connection) { asked = &connection; });
    make(server.address());
    updater->checkForUpdates();
    updater->checkForUpdates();
    ASSERT_TRUE(runUntil([&] { return asked != nullptr; }));
    updater->checkForUpdates();
    settle();
    document(feedWith("2.0"))(*asked);
    ASSERT_TRUE(runUntil([&] { return !outcomes.empty(); }));
    settle();
    EXPECT_THAT(outcomes, ElementsAre(newer));
    EXPECT_THAT(server.requests, SizeIs(1));
}

TEST_F(FeedUpdaterTest, ACheckMayBeginWhenTheOneBeforeIsAnnounced)
{
    server.answer("/feed", document(feedWith("2.0")));
    make(server.address());
    const Subscription again = updater->onOutcome([&](const UpdateOutcome&) {
        if (outcomes.size() < 3)
            updater->checkForUpdates();
    });
    updater->checkForUpdates();
    ASSERT_TRUE(runUntil([&] { return outcomes.size() == 3; }));
    EXPECT_THAT(outcomes, ElementsAre(newer, newer, newer));
}

TEST_F(FeedUpdaterTest, MayBeDestroyedInTheMiddle)
{
    server.answer("/silence", silence());
    server.answer("/feed", document(feedWith("2.0")));
    server.answer("/endless", endless(""));
    for (const char* path : {"/silence", "/feed", "/endless"}) {
        for (const int milliseconds : {0, 1, 2, 5, 10, 20, 50}) {
            make(server.address(path), 0.3);
            updater->checkForUpdates();
            outcomes.clear();
            const test::QuietLines quiet;
            runUntil([] { return false; }, milliseconds);
            outcomes.clear();
            updater.reset();
            runUntil([] { return false; }, 20);
            EXPECT_THAT(outcomes, IsEmpty());
        }
    }
    // Beyond the time at which they would have given up.
    runUntil([] { return false; }, 500);
    EXPECT_THAT(outcomes, IsEmpty());
}

TEST_F(FeedUpdaterTest, NothingIsAskedWithoutASecureAddressAKeyAndAVersion)
{
    const std::string address = server.address();
    ASSERT_TRUE(FeedUpdater(loop, {address, publicKey, "1.2.3"}).canCheckForUpdates);
    const std::vector<UpdateFeedSettings> unusable = {
        {"", publicKey, "1.2.3"},
        {address, "", "1.2.3"},
        {"", "", "1.2.3"},
        {address, publicKey, ""},
        {address, publicKey, "unknown"},
        {"http" + address.substr(5), publicKey, "1.2.3"},
        {"https://user@127.0.0.1/", publicKey, "1.2.3"},
        {"file:///feed", publicKey, "1.2.3"},
        {"feed", publicKey, "1.2.3"},
        {address + " ", publicKey, "1.2.3"},
        {address, publicKey + "00", "1.2.3"},
        {address, publicKey.substr(1), "1.2.3"},
        {address, "x" + publicKey.substr(1), "1.2.3"},
    };
    for (const auto& settings : unusable) {
        FeedUpdater off(loop, settings);
        EXPECT_FALSE(off.canCheckForUpdates) << settings.address << " " << settings.publicKey;
        off.checkForUpdates();
        settle();
        EXPECT_FALSE(off.canCheckForUpdates);
    }
    EXPECT_THAT(server.requests, IsEmpty());
}

/// In a process of its own, whose Qt has no TLS.
TEST(FeedUpdaterWithoutTls, FailsAndSaysWhy)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    const auto check = [] {
        int argumentCount = 1;
        char name[] = "test";
        char* arguments[] = {name, nullptr};
        const QCoreApplication application(argumentCount, arguments);
        QSslSocket::setActiveBackend(QStringLiteral("cert-only"));
        setPrintedLines(PrintedLines::onStandardError);
        QtMainLoop loop;
        FeedUpdater updater(loop, {"https://127.0.0.1:9/", publicKey, "1.2.3"});
        const Subscription outcome = updater.onOutcome([&](const UpdateOutcome& result) {
            const bool isExpected = result == failure("This system has no support for secure connections.") &&
                                    updater.canCheckForUpdates;
            std::_Exit(isExpected ? 0 : 1);
        });
        updater.checkForUpdates();
        QCoreApplication::exec();
    };
    EXPECT_EXIT(check(), testing::ExitedWithCode(0),
                "Update check failed: This system has no support for secure connections.");
}

} // namespace
} // namespace velmor
