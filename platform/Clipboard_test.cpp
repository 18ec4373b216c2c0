/*
 * Checks that text put into the in-memory clipboard comes back through the general read.
 */
#include "platform/Clipboard.h"

#include <gtest/gtest.h>

namespace {

TEST(Clipboard, HeadlessRunsReadTheInMemoryClipboard) {
  platform::SetHeadlessClipboardText(std::nullopt);
  EXPECT_FALSE(platform::ReadClipboardText());
  platform::SetHeadlessClipboardText(std::string("two\nlines"));
  EXPECT_EQ(platform::ReadClipboardText(), std::optional<std::string>("two\nlines"));
  // The text outlives the test, so it is cleared.
  platform::SetHeadlessClipboardText(std::nullopt);
}

}  // namespace
