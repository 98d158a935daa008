// SPDX-License-Identifier: GPL-3.0-or-later
#include <app/AppState.h>
#include <app/VelmorURLDispatcher.h>
#include <app/VelmorURLSchemeHandler.h>
#include <support/CapturedOutput.h>
#include <support/HubHost.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace velmor {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class VelmorURLDispatcherTest : public testing::Test
{
protected:
    VelmorURLDispatcherTest() { host.workspace.opened.clear(); }

    /// What is opened as the answer to a URL, and nothing else.
    std::vector<std::string> answers(const std::string& url)
    {
        host.workspace.opened.clear();
        handler().handleGetURLEvent(url);
        return host.workspace.opened;
    }

    /// The lines that a URL has printed.
    std::string printed(const std::string& url)
    {
        setPrintedLines(PrintedLines::onStandardOutput);
        test::CapturedOutput output;
        handler().handleGetURLEvent(url);
        return output.text();
    }

    VelmorURLSchemeHandler& handler() { return *hub->urlHandler; }
    const std::optional<Session>& session() const { return hub->sessionManager.currentSession.get(); }

    test::QuietLines quietLines;
    test::HubHost host;
    std::unique_ptr<AppState> hub = std::make_unique<AppState>(host.host());
};

TEST_F(VelmorURLDispatcherTest, SchemeHostAndSubcommandAreCaseInsensitiveParameterNamesAreNot)
{
    answers("VELMOR://SESSION/START?daw=Logic");
    ASSERT_TRUE(session());
    EXPECT_EQ(session()->dawName, "Logic");
    answers("velmor://Session/eNd");
    EXPECT_FALSE(session());
    answers("velmor://session/start?DAW=Logic");
    EXPECT_EQ(session()->dawName, "Manual");
}

TEST_F(VelmorURLDispatcherTest, ABlankNameIsManual)
{
    answers("velmor://session/start?daw=%20%20");
    EXPECT_EQ(session()->dawName, "Manual");
    hub->endSession();
    answers("velmor://session/start?daw=%C2%A0Logic%20Pro%E3%80%80");
    EXPECT_EQ(session()->dawName, "Logic Pro");
}

TEST_F(VelmorURLDispatcherTest, ASecondStartAnswersOnTheErrorUrlAndLeavesTheSession)
{
    answers("velmor://session/start?daw=First");
    const Uuid id = session()->id;
    host.loop.runFor(5);
    EXPECT_THAT(answers("velmor://session/start?daw=Second&x-error=app://no&x-success=app://yes"),
                ElementsAre("app://no?error_code=session_already_active&"
                            "error_message=A%20session%20is%20already%20running"));
    EXPECT_EQ(session()->id, id);
    EXPECT_EQ(session()->dawName, "First");
    EXPECT_THAT(answers("velmor://session/start?x-success=app://yes"), IsEmpty());
}

TEST_F(VelmorURLDispatcherTest, ADurationThatIsNoPositiveFiniteNumberIsRefused)
{
    for (const char* duration :
         {"0",     "-5",     "inf", "nan",  "",     "%2090", "90s",  "90%20", "%0090",    "90%00", "1,5",
          "1e999", "1e-999", "0x",  "%0A1", "%0B1", "%0C1",  "%0D1", "%091",  "infinity", "-0x1",  "--1"}) {
        EXPECT_THAT(
            answers("velmor://monitoring/pause?x-error=app://e&duration=" + std::string(duration)),
            ElementsAre("app://e?error_code=invalid_argument&"
                        "error_message=duration%20must%20be%20a%20positive%20finite%20number%20of%20seconds"))
            << duration;
        EXPECT_FALSE(hub->pauseService.isPaused) << duration;
    }
}

TEST_F(VelmorURLDispatcherTest, ADurationMayHaveAnyFormOfANumber)
{
    const auto secondsOf = [&](const std::string& duration) {
        answers("velmor://monitoring/pause?duration=" + duration);
        EXPECT_TRUE(hub->pauseService.isPaused) << duration;
        const auto until = hub->pauseService.pauseUntil.get();
        return until ? secondsBetween(host.loop.now(), *until) : 0;
    };
    EXPECT_EQ(secondsOf("90"), 90);
    EXPECT_EQ(secondsOf("1.5"), 1.5);
    EXPECT_EQ(secondsOf("1e3"), 1000);
    EXPECT_EQ(secondsOf("0x10"), 16);
    EXPECT_EQ(secondsOf("+7"), 7);
    EXPECT_EQ(secondsOf("0x1p4"), 16);
    // The service's own limit is a day.
    EXPECT_EQ(secondsOf("1e300"), 86400);
    EXPECT_EQ(secondsOf("5&duration=6"), 5);
}

TEST_F(VelmorURLDispatcherTest, APauseWithoutDurationIsOpenEnded)
{
    EXPECT_THAT(answers("velmor://monitoring/pause?x-success=app://done"),
                ElementsAre("app://done?paused=true&result=ok"));
    EXPECT_FALSE(hub->pauseService.pauseUntil.get());
    // A parameter without an equals sign has no value, and hides those of the same name behind it.
    EXPECT_THAT(answers("velmor://monitoring/pause?duration&duration=0&x-success=app://done"),
                ElementsAre("app://done?paused=true&result=ok"));
}

TEST_F(VelmorURLDispatcherTest, AResumeAnswersAlikeWhenNothingIsPaused)
{
    EXPECT_THAT(answers("velmor://monitoring/resume?x-success=app://done"),
                ElementsAre("app://done?paused=false&result=ok"));
    answers("velmor://monitoring/pause?duration=60");
    EXPECT_THAT(answers("velmor://monitoring/resume?x-success=app://done"),
                ElementsAre("app://done?paused=false&result=ok"));
    EXPECT_FALSE(hub->pauseService.isPaused);
    EXPECT_FALSE(hub->pauseService.pauseUntil.get());
}

TEST_F(VelmorURLDispatcherTest, UnknownEndpointsAnswerWithTheirUrl)
{
    const auto message = [&](const std::string& url) {
        const auto opened = answers(url + "?x-error=app:e");
        return opened.size() == 1 ? opened[0] : "none";
    };
    const std::string begin = "app:e?error_code=unknown_endpoint&error_message=Unknown%20URL:%20velmor://";
    EXPECT_EQ(message("velmor://monitoring"), begin + "monitoring");
    EXPECT_EQ(message("velmor://monitoring/"), begin + "monitoring");
    EXPECT_EQ(message("velmor://Monitoring/STOP/now"), begin + "monitoring/stop");
    EXPECT_EQ(message("velmor://session/begin"), begin + "session/begin");
    EXPECT_EQ(message("velmor://Level"), begin + "level");
    EXPECT_EQ(message("velmor://level/x%26y"), begin + "level/x%26y");
    EXPECT_EQ(message("velmor://[::1]/spl"), begin + "::1/spl");
    EXPECT_EQ(printed("velmor://monitoring"),
              "[Velmor] URL: monitoring/\n[Velmor] Unknown URL: velmor://monitoring\n");
}

TEST_F(VelmorURLDispatcherTest, AReadWithoutAUsableCallbackSaysSoAndOpensNothing)
{
    EXPECT_EQ(printed("velmor://spl?x-success=file:///tmp/x"),
              "[Velmor] URL: spl/\n"
              "[Velmor] spl called without x-success — read endpoint requires one.\n");
    EXPECT_THAT(host.workspace.opened, IsEmpty());
    EXPECT_EQ(printed("velmor://state/all?x-error=app://e"),
              "[Velmor] URL: state/all\n"
              "[Velmor] state called without x-success — read endpoint requires one.\n");
    EXPECT_THAT(host.workspace.opened, IsEmpty());
}

TEST_F(VelmorURLDispatcherTest, TheStateWithoutMeasurementHasNoLevels)
{
    EXPECT_THAT(
        answers("velmor://state?x-success=app://s"),
        ElementsAre("app://s?active=false&dose_level=safe&dose_percent=0.0&paused=false&peak_count_115dba=0&"
                    "peak_count_135dbc=0&peak_count_137dbc=0&peak_count_140dbc=0&remaining_percent=100.0&"
                    "result=ok"));
}

TEST_F(VelmorURLDispatcherTest, TheStateIsTheUnionOfAll)
{
    answers("velmor://session/start?daw=Test");
    host.loop.runFor(2.5);
    test::setLevels(*hub, 78.44, 82.05, 100, 90.96);
    hub->pauseService.pause(60, host.loop.now());
    EXPECT_THAT(
        answers("velmor://state?x-success=app://s"),
        ElementsAre("app://s?active=true&daw=Test&dba=78.4&dba_mean=0.0&dba_peak=0.0&dbc=82.0&dbc_peak=0.0&"
                    "dose_level=safe&dose_percent=0.0&elapsed_seconds=2&pause_resume_in_seconds=60&"
                    "pause_until=2026-03-02T09:01:02Z&paused=true&peak_count_115dba=0&peak_count_135dbc=0&"
                    "peak_count_137dbc=0&peak_count_140dbc=0&peak_dba=91.0&remaining_percent=100.0&result=ok&"
                    "session_dose_percent=0.0&start_iso8601=2026-03-02T09:00:00Z"));
}

TEST_F(VelmorURLDispatcherTest, ALevelIsReadOnlyWhileMeasuring)
{
    EXPECT_THAT(answers("velmor://spl?x-success=app://s"), ElementsAre("app://s?result=ok"));
    hub->audioService.start();
    test::setLevels(*hub, 78.4, 82.1, 0, 91.0);
    EXPECT_THAT(answers("velmor://spl/whatever?x-success=app://s"),
                ElementsAre("app://s?dba=78.4&dbc=82.1&peak_dba=91.0&result=ok"));
}

TEST_F(VelmorURLDispatcherTest, NothingRemainsOfADoseAbove100)
{
    hub->doseCalculator.overrideDose(130);
    host.loop.runPosted();
    EXPECT_THAT(
        answers("velmor://dose/x?x-success=app://s"),
        ElementsAre("app://s?dose_level=danger&dose_percent=130.0&peak_count_115dba=0&peak_count_135dbc=0&"
                    "peak_count_137dbc=0&peak_count_140dbc=0&remaining_percent=0.0&result=ok"));
}

TEST_F(VelmorURLDispatcherTest, TheReplyKeepsTheCallbacksOwnParameters)
{
    hub->doseCalculator.overrideDose(12.3);
    host.loop.runPosted();
    EXPECT_THAT(
        answers("velmor://dose?x-success=myapp://done?tag=1"),
        ElementsAre("myapp://done?tag=1&dose_level=safe&dose_percent=12.3&peak_count_115dba=0&"
                    "peak_count_135dbc=0&peak_count_137dbc=0&peak_count_140dbc=0&remaining_percent=87.7&"
                    "result=ok"));
}

TEST_F(VelmorURLDispatcherTest, ACallbackWithAResultReceivesASecondOne)
{
    EXPECT_THAT(answers("velmor://spl?x-success=app://s?result=x"),
                ElementsAre("app://s?result=x&result=ok"));
}

TEST_F(VelmorURLDispatcherTest, TheSessionIsReadAndItsStartAnswersAfterTheStart)
{
    EXPECT_THAT(answers("velmor://session?x-success=app://s"), ElementsAre("app://s?active=false&result=ok"));
    EXPECT_THAT(
        answers("velmor://session/start/anything?daw=Logic&x-success=app://s"),
        ElementsAre("app://s?active=true&daw=Logic&dba_mean=0.0&dba_peak=0.0&dbc_peak=0.0&elapsed_seconds=0&"
                    "result=ok&session_dose_percent=0.0&start_iso8601=2026-03-02T09:00:00Z"));
    EXPECT_THAT(answers("velmor://session/?x-success=app://s"),
                ElementsAre(testing::HasSubstr("active=true&daw=Logic")));
}

TEST_F(VelmorURLDispatcherTest, TheEndOfASessionAnswersWithItsLastFigures)
{
    answers("velmor://session/start?daw=Logic");
    host.loop.runFor(61);
    EXPECT_THAT(answers("velmor://session/end?x-success=app://s"),
                ElementsAre(testing::HasSubstr("active=true&daw=Logic")));
    EXPECT_FALSE(session());
    EXPECT_THAT(
        answers("velmor://session/end?x-success=app://s&x-error=app://e"),
        ElementsAre("app://e?error_code=session_not_active&error_message=No%20session%20is%20running"));
}

TEST_F(VelmorURLDispatcherTest, ActionsAreCarriedOutWithoutAnybodyToAnswer)
{
    EXPECT_THAT(answers("velmor://session/start"), IsEmpty());
    EXPECT_TRUE(session());
    EXPECT_THAT(answers("velmor://session/start"), IsEmpty());
    EXPECT_THAT(answers("velmor://session/end"), IsEmpty());
    EXPECT_FALSE(session());
}

TEST_F(VelmorURLDispatcherTest, AUrlWithoutAHostIsPrintedAndNotAnswered)
{
    for (const char* url : {"velmor:session/start?x-error=app://e", "velmor:///session/start?x-error=app://e",
                            "velmor:?x-error=app://e"}) {
        EXPECT_EQ(printed(url), "[Velmor] URL missing host: " + std::string(url) + "\n");
        EXPECT_FALSE(session());
        EXPECT_THAT(host.workspace.opened, IsEmpty());
    }
}

TEST_F(VelmorURLDispatcherTest, WhatIsNoVelmorUrlEndsWithoutAWord)
{
    using namespace std::string_literals;
    for (const std::string& text :
         {""s, "session/start"s, "vesk://session/start"s, "velmors://session/start"s,
          "velmor://session/start "s, "velmor://session/start?daw=%zz"s, "velmor://\0session/start"s,
          "velmor://session/start?daw=ä"s})
        EXPECT_EQ(printed(text), "") << text;
    EXPECT_FALSE(session());
}

TEST_F(VelmorURLDispatcherTest, DeniedSchemesAreDeniedHoweverTheyAreWritten)
{
    for (const char* callback : {"file:///tmp/x",
                                 "FILE:///tmp/x",
                                 "javascript:alert(1)",
                                 "JaVaScRiPt:alert(1)",
                                 "data:text/html,x",
                                 "Data:,",
                                 "vbscript:x",
                                 "VBSCRIPT:x",
                                 "about:blank",
                                 "About:blank",
                                 "%20javascript:x",
                                 "%09javascript:x",
                                 "%0Ajavascript:x",
                                 "%00javascript:x",
                                 "java%0Ascript:x",
                                 "%E2%80%83file:///x",
                                 "file%3A///tmp/x",
                                 "%66ile:///tmp/x",
                                 "no-scheme",
                                 "//host/path",
                                 ":x",
                                 "1app://x",
                                 "",
                                 "%FF",
                                 "a%25zz:x"}) {
        EXPECT_THAT(answers("velmor://session?x-success=" + std::string(callback)), IsEmpty()) << callback;
        EXPECT_THAT(answers("velmor://nowhere?x-error=" + std::string(callback)), IsEmpty()) << callback;
    }
}

TEST_F(VelmorURLDispatcherTest, BothReturnUrlsAreLookedAtByThemselves)
{
    EXPECT_THAT(answers("velmor://nowhere?x-success=javascript:x&x-error=app://e"), testing::SizeIs(1));
    EXPECT_THAT(answers("velmor://session?x-success=app://s&x-error=javascript:x"), testing::SizeIs(1));
    EXPECT_THAT(answers("velmor://session?x-success=app:%2F%2Fs&x-success=app://t"),
                ElementsAre("app://s?active=false&result=ok"));
    // The first one of a name counts, also without a value.
    EXPECT_THAT(answers("velmor://session?x-success&x-success=app://t"), IsEmpty());
    EXPECT_THAT(answers("velmor://session?X-Success=app://t"), IsEmpty());
}

TEST_F(VelmorURLDispatcherTest, OneThatDoesNotPartIntoComponentsHasNoParameters)
{
    EXPECT_THAT(answers("velmor://session:port/start?daw=Logic&x-success=app://s"), IsEmpty());
    ASSERT_TRUE(session());
    EXPECT_EQ(session()->dawName, "Manual");
}

TEST_F(VelmorURLDispatcherTest, UserAndPortAreNotLookedAt)
{
    EXPECT_THAT(answers("velmor://user:secret@session:80/?x-success=app://s"),
                ElementsAre("app://s?active=false&result=ok"));
}

TEST_F(VelmorURLDispatcherTest, ALineStaysOneLine)
{
    EXPECT_EQ(printed("velmor://spl/%0A%5BVelmor%5D%20x%7F"),
              "[Velmor] URL: spl/%0A[velmor] x%7F\n"
              "[Velmor] spl called without x-success — read endpoint requires one.\n");
    EXPECT_EQ(printed("velmor://spl/%C2%85%C2%9B%E2%80%A8%E2%80%A9%C3%A4"),
              "[Velmor] URL: spl/%C2%85%C2%9B%E2%80%A8%E2%80%A9\u00E4\n"
              "[Velmor] spl called without x-success — read endpoint requires one.\n");
    EXPECT_EQ(printed("velmor://a%0Ab"), "[Velmor] URL: a%0Ab/\n[Velmor] Unknown URL: velmor://a%0Ab\n");
}

TEST_F(VelmorURLDispatcherTest, AUrlOfTenThousandCharactersIsOneLikeOthers)
{
    const std::string name(10000, 'x');
    answers("velmor://session/start?daw=" + name);
    EXPECT_EQ(session()->dawName, name);
    EXPECT_THAT(answers("velmor://" + name + "?x-error=app:e"), testing::SizeIs(1));
    EXPECT_THAT(answers("velmor://session?" + std::string(10000, '&') + "x-success=app:s"),
                testing::SizeIs(1));
}

// Each reply takes one return URL out of the one around it, so a chain is at most as long as the first URL
// has room for.
TEST_F(VelmorURLDispatcherTest, AChainOfRepliesToItselfEnds)
{
    std::string url = "velmor://session?x-success=";
    for (int i = 0; i < 400; ++i)
        url += "velmor://session?x-success=";
    url += "app://end";
    int hops = 0;
    for (auto opened = answers(url); !opened.empty() && hops < 1000; opened = answers(opened[0])) {
        ASSERT_EQ(opened.size(), 1U);
        ++hops;
    }
    EXPECT_EQ(hops, 401);
}

TEST_F(VelmorURLDispatcherTest, WithTheHubGoneReadsAreEmptyAndActionsUnavailable)
{
    const auto dispatcher = hub->urlDispatcher;
    hub.reset();
    const auto dispatched = [&](const char* url) {
        host.workspace.opened.clear();
        dispatcher->dispatch(Url::fromText(url).value());
        return host.workspace.opened;
    };
    for (const char* read : {"velmor://spl?x-success=a:b", "velmor://dose?x-success=a:b",
                             "velmor://session?x-success=a:b", "velmor://state?x-success=a:b"})
        EXPECT_THAT(dispatched(read), ElementsAre("a:b?result=ok")) << read;
    for (const char* action :
         {"velmor://session/start?x-error=a:b", "velmor://session/end?x-error=a:b",
          "velmor://monitoring/pause?duration=0&x-error=a:b", "velmor://monitoring/resume?x-error=a:b"})
        EXPECT_THAT(dispatched(action), ElementsAre("a:b?error_code=monitoring_unavailable&"
                                                    "error_message=Velmor%20is%20shutting%20down"))
            << action;
}

TEST_F(VelmorURLDispatcherTest, OpenedUrlsAreDispatchedInTheirOrderInTurnsOfTheirOwn)
{
    host.urlEvents.open({"velmor://session/start?daw=One&x-success=a:1", "https://example.com", "nonsense \n",
                         "velmor://session/end?x-success=a:2", "Velmor://session?x-success=a:3"});
    EXPECT_THAT(host.workspace.opened, IsEmpty());
    host.loop.runPosted();
    EXPECT_THAT(host.workspace.opened, ElementsAre(testing::StartsWith("a:1?"), testing::StartsWith("a:2?"),
                                                   "a:3?active=false&result=ok"));
}

TEST_F(VelmorURLDispatcherTest, AnOpenedUrlWhoseHubIsGoneIsDropped)
{
    host.urlEvents.open({"velmor://session/start?x-success=a:1"});
    hub.reset();
    host.loop.runPosted();
    EXPECT_THAT(host.workspace.opened, IsEmpty());
    host.urlEvents.open({"velmor://session?x-success=a:1"});
    EXPECT_THAT(host.workspace.opened, IsEmpty());
}

TEST_F(VelmorURLDispatcherTest, TheStartSaysThatItHandlesUrls)
{
    hub.reset();
    setPrintedLines(PrintedLines::onStandardOutput);
    test::CapturedOutput output;
    hub = std::make_unique<AppState>(host.host());
    EXPECT_EQ(output.text(), "[Velmor] velmor:// URL scheme handler registered\n");
}

TEST_F(VelmorURLDispatcherTest, ADispatcherThatIsGoneIsNotCalled)
{
    auto dispatcher = std::make_shared<VelmorURLDispatcher>(host.loop, host.workspace, hub->weakReference());
    VelmorURLSchemeHandler own(host.loop, dispatcher);
    own.handleGetURLEvent("velmor://session/start");
    ASSERT_TRUE(session());
    dispatcher.reset();
    own.handleGetURLEvent("velmor://session/end");
    EXPECT_TRUE(session());
}

TEST_F(VelmorURLDispatcherTest, WhileTheProgramEndsActionsAreUnavailable)
{
    answers("velmor://session/start?daw=Logic");
    hub->endForGood();
    EXPECT_EQ(hub->sessionManager.sessionHistory.get().size(), 1U);
    EXPECT_THAT(
        answers("velmor://session/start?x-success=a:b&x-error=a:e"),
        ElementsAre("a:e?error_code=monitoring_unavailable&error_message=Velmor%20is%20shutting%20down"));
    EXPECT_THAT(answers("velmor://state?x-success=a:b"), ElementsAre("a:b?result=ok"));
    EXPECT_FALSE(session());
}

TEST_F(VelmorURLDispatcherTest, ASlashIsNoSubcommand)
{
    EXPECT_THAT(answers("velmor://session/%2F/start"), IsEmpty());
    EXPECT_TRUE(session());
}

TEST_F(VelmorURLDispatcherTest, BytesThatAreNoTextAreNoValue)
{
    answers("velmor://session/start?daw=%FF");
    EXPECT_EQ(session()->dawName, "Manual");
    EXPECT_THAT(answers("velmor://session?x-success=a:%25FF"),
                ElementsAre("a:%FF?active=true&daw=Manual&"
                            "dba_mean=0.0&dba_peak=0.0&dbc_peak=0.0&"
                            "elapsed_seconds=0&result=ok&"
                            "session_dose_percent=0.0&"
                            "start_iso8601=2026-03-02T09:00:00Z"));
}

TEST_F(VelmorURLDispatcherTest, ABracketInTheQueryTakesAllParameters)
{
    EXPECT_THAT(answers("velmor://session/start?daw=[Mix]&x-success=a:b"), IsEmpty());
    EXPECT_EQ(session()->dawName, "Manual");
}

TEST_F(VelmorURLDispatcherTest, ACallbackMayBeASchemeAlone)
{
    EXPECT_THAT(answers("velmor://spl?x-success=app:"), ElementsAre("app:?result=ok"));
    EXPECT_THAT(answers("velmor://spl?x-success=app:?"), ElementsAre("app:?result=ok"));
    EXPECT_THAT(answers("velmor://spl?x-success=app:?a=1"), ElementsAre("app:?a=1&result=ok"));
}

} // namespace
} // namespace velmor
