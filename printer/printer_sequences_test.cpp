// The sequences the reports send are those the golden streams hold.
#include "printer/printer_sequences.h"

#include <gtest/gtest.h>

#include "tests/testing/printer_sequences.h"

namespace ktx {
namespace {

TEST(PrinterSequences, AreThoseCutFromTheGoldenStreams) {
  const PrinterSequences& golden = golden_sequences();
  EXPECT_EQ(kLaserSequences.setup, golden.laser_setup);
  EXPECT_EQ(kLaserSequences.page_eject, golden.laser_page_eject);
  EXPECT_EQ(kLaserSequences.finish, golden.laser_finish);
  EXPECT_EQ(kEpsonSequences.setup, golden.epson_setup);
  EXPECT_EQ(kEpsonSequences.finish, golden.epson_finish);
}

TEST(PrinterSequences, SetUpStartsTellThePrintersApart) {
  EXPECT_FALSE(kLaserSetupStart.starts_with(kEpsonSetupStart));
  EXPECT_FALSE(kEpsonSetupStart.starts_with(kLaserSetupStart));
}

}  // namespace
}  // namespace ktx
