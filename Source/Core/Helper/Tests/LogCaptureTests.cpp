#include "Core/Helper/Logging/Log.h"
#include "Core/Helper/Logging/Loggers.h"
#include "TestSupport/LogCapture.h"

#include <gmock/gmock.h>

namespace LogCaptureTestsDetail
{

using testing::ElementsAre;

TEST(LogCapture, SeesMainLinesInOrderAndSecondaryLinesOnlyInLines)
{
  zeliotest::LogCapture capture;
  EXPECT_EQ(kxhelper::GetLogLevel(), 0);
  kxhelper::Log(L"Class::Method: first", 100);
  kxhelper::LogClipboard(200, L"clipboard");
  kxhelper::Log(L"Class::Method: second \u00E4", 50);
  EXPECT_THAT(capture.Texts(), ElementsAre(L"Class::Method: first", L"Class::Method: second \u00E4"));
  EXPECT_EQ(capture.Lines().size(), 3u);
  EXPECT_EQ(capture.Lines()[1].text, L"clipboard");
  EXPECT_NE(capture.Lines()[1].facility, capture.Lines()[0].facility);
  EXPECT_TRUE(capture.Contains(L"Class::Method: first"));
  EXPECT_FALSE(capture.Contains(L"Class::Method:"));
  EXPECT_TRUE(capture.ContainsSubstring(L"second"));
  EXPECT_FALSE(capture.ContainsSubstring(L"clipboard"));

  capture.Clear();
  EXPECT_TRUE(capture.Lines().empty());

  zeliotest::LogCapture second(200);
  kxhelper::Log(L"seen by both", 300);
  EXPECT_THAT(capture.Texts(), ElementsAre(L"seen by both"));
  EXPECT_THAT(second.Texts(), ElementsAre(L"seen by both"));
}

TEST(LogCapture, StopsCapturingWhenDestroyed)
{
  zeliotest::LogCapture outer(0);
  {
    zeliotest::LogCapture inner(0);
    kxhelper::Log(L"while both live", 100);
    EXPECT_EQ(inner.Texts().size(), 1u);
  }
  kxhelper::Log(L"after inner", 100);
  EXPECT_THAT(outer.Texts(), ElementsAre(L"while both live", L"after inner"));
}

} // namespace LogCaptureTestsDetail
