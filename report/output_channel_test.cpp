// The output channel: the bytes reaching the file and the printer, the device column across
// reports, and the date and time texts.
#include "report/output_channel.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "tests/testing/fake_printer_port.h"
#include "tests/testing/scratch.h"

namespace ktx {
namespace {

class OutputChannelTest : public ::testing::Test {
 protected:
  void name_printer(const std::string& target) {
    printer_.target = target;
    printer_.named = true;
  }
  PrinterSettings printer_;
  ScratchDir scratch_;
  const std::string dir_ = scratch_.path();
  const std::string install_ = dir_ + "\\";
  Waiter waiter_;
};

TEST(DeviceSequences, BytesAndTheColumnsTheyAdvance) {
  const DeviceSequences laser = device_sequences(Destination::kLaser);
  EXPECT_EQ(laser.setup, "\x1b&l0O\x1b(10U\x1b(s0p16.67h8.5v0s0b0T\x1b&l8D");
  EXPECT_EQ(laser.page_eject, "\x1b&l0H");
  EXPECT_EQ(laser.finish, "\x1b" "E");
  const DeviceSequences epson = device_sequences(Destination::kEpson);
  EXPECT_EQ(epson.setup, "\x1b\x0f\x1b" "0");
  EXPECT_EQ(epson.page_eject, "\x0c");
  EXPECT_EQ(epson.finish, "\x0c\x1b@");
  EXPECT_TRUE(device_sequences(Destination::kDisk).setup.empty());
  EXPECT_EQ(advance_column(0, laser.setup, true), 32);
  EXPECT_EQ(advance_column(0, epson.setup, true), 1);
  EXPECT_EQ(advance_column(0, laser.page_eject, true), 4);
  EXPECT_EQ(advance_column(0, laser.finish, true), 1);
  EXPECT_EQ(advance_column(0, epson.finish, true), 1);
}

TEST_F(OutputChannelTest, DiskFileHoldsExactlyTheNewReport) {
  std::ofstream(dir_ + "/ktxlst.txt") << "an earlier report, longer than the new one\r\n";
  int device_column = 7;
  OutputChannel ch(device_column, waiter_, printer_, {});
  ReportOutput& out = open_output_channel(ch, Destination::kDisk, install_);
  EXPECT_EQ(out.column(), 0);
  EXPECT_EQ(out.line_width(), 255);
  write_device_setup(out);  // nothing for the disk file
  out.write("abc");
  EXPECT_EQ(out.column(), 3);
  out.line_end();
  out.write("\x1b");
  EXPECT_EQ(out.column(), 0);
  close_output_channel(ch);
  close_output_channel(ch);  // closing a closed channel does nothing
  EXPECT_EQ(read_file(dir_ + "/ktxlst.txt"), "abc\r\n\x1b");
  EXPECT_EQ(device_column, 7);
}

TEST_F(OutputChannelTest, PrinterFileIsAppendedAndTheColumnLivesOn) {
  const std::string lpt = dir_ + "/lpt1.prn";
  name_printer(lpt);
  int device_column = 0;
  {
    OutputChannel ch(device_column, waiter_, printer_, {});
    ReportOutput& out = open_output_channel(ch, Destination::kLaser, install_);
    write_device_setup(out);
    EXPECT_EQ(out.column(), 32);
    out.line_end();
    out.write("x\ry");  // a carriage return in the text gets the printer's own line feed
    write_page_eject(out);
    write_device_finish(out);
    close_output_channel(ch);
  }
  EXPECT_EQ(device_column, 1 + 4 + 1);
  OutputChannel again(device_column, waiter_, printer_, {});
  ReportOutput& out_again = open_output_channel(again, Destination::kEpson, install_);
  EXPECT_EQ(out_again.column(), 6);
  out_again.write("z");
  close_output_channel(again);
  EXPECT_EQ(read_file(lpt), std::string(device_sequences(Destination::kLaser).setup) +
                                "\r\nx\r\ny\x1b&l0H\x1b"
                                "Ez");
}

TEST_F(OutputChannelTest, PrinterCommandGetsTheSameBytes) {
  const std::string out = dir_ + "/piped.prn";
  name_printer(("|cat > '" + out + "'"));
  int device_column = 0;
  OutputChannel ch(device_column, waiter_, printer_, {});
  ReportOutput& printer = open_output_channel(ch, Destination::kEpson, install_);
  write_device_setup(printer);
  printer.write("line");
  printer.line_end();
  write_device_finish(printer);
  close_output_channel(ch);
  EXPECT_EQ(read_file(out), "\x1b\x0f\x1b" "0line\r\n\x0c\x1b@");
}

TEST_F(OutputChannelTest, PrinterFailures) {
  int device_column = 0;
  {
    name_printer("|exit 3");
    OutputChannel ch(device_column, waiter_, printer_, {});
    open_output_channel(ch, Destination::kLaser, install_);
    try {
      close_output_channel(ch);
      FAIL();
    } catch (const RunError& e) {
      EXPECT_EQ(e.code, kDeviceFault);
    }
  }
  {
    name_printer((dir_ + "/no/such/dir"));
    OutputChannel ch(device_column, waiter_, printer_, {});
    try {
      open_output_channel(ch, Destination::kLaser, install_);
      FAIL();
    } catch (const RunError& e) {
      EXPECT_EQ(e.code, kDeviceUnavailable);
    }
    EXPECT_FALSE(ch.is_open());
  }
  struct stat st;
  if (stat("/dev/lp0", &st) != 0) {
    printer_ = {};
    OutputChannel ch(device_column, waiter_, printer_, {});
    try {
      open_output_channel(ch, Destination::kEpson, install_);
      FAIL();
    } catch (const RunError& e) {
      EXPECT_EQ(e.code, kDeviceUnavailable);
    }
    EXPECT_NE(stat("/dev/lp0", &st), 0);  // the default device is never created
  }
}

TEST(OutputChannelOnAFakePrinter, EveryCarriageReturnGetsItsLineFeed) {
  struct Case {
    std::string_view written;
    std::string_view sent;
    int column;
  };
  const Case cases[] = {
      {"map", "map", 3},
      {"map\r", "map\r\n", 0},
      {"a\rb", "a\r\nb", 1},
      {"\r\r", "\r\n\r\n", 0},
      {"\n", "\n", 0},
  };
  for (const Case& c : cases) {
    Waiter waiter;
    FakePrinterPort port;
    int device_column = 0;
    OutputChannel ch(device_column, waiter, port);
    ReportOutput& out = open_output_channel(ch, Destination::kLaser, "");
    out.write(c.written);
    EXPECT_EQ(device_column, c.column) << testing::PrintToString(c.written);
    out.line_end();
    close_output_channel(ch);
    EXPECT_EQ(port.bytes, std::string(c.sent) + "\r\n") << testing::PrintToString(c.written);
    EXPECT_EQ(port.closes, 1);
  }
}

TEST(OutputChannelOnAFakePrinter, FaultsReachTheReportAtTheirAddresses) {
  using Call = FakePrinterPort::Call;
  struct Case {
    Call call;
    OsAction action;
    int error;
    int code;
    Op op;
  };
  const Case cases[] = {
      {Call::kOpen, OsAction::kOpenDevice, ENXIO, kDeviceUnavailable, Op::kOpenPrinter},
      {Call::kWrite, OsAction::kWritePrinterPort, ENOSPC, kOutOfPaper, Op::kWritePrinter},
      {Call::kClose, OsAction::kFinishCommand, EPIPE, kDeviceFault, Op::kClosePrinter},
  };
  for (const Case& c : cases) {
    Waiter waiter;
    FakePrinterPort port;
    port.fail_on = c.call;
    port.fail_action = c.action;
    port.fail_error = c.error;
    int device_column = 0;
    OutputChannel ch(device_column, waiter, port);
    int code = 0;
    Op op = Op::kNone;
    try {
      ReportOutput& out = open_output_channel(ch, Destination::kEpson, "");
      write_device_setup(out);
      close_output_channel(ch);
    } catch (const RunError& e) {
      code = e.code;
      op = e.op;
    }
    EXPECT_EQ(code, c.code) << static_cast<int>(c.call);
    EXPECT_EQ(op, c.op) << static_cast<int>(c.call);
    EXPECT_FALSE(port.is_open());
  }
}

TEST(DateTimeText, RoundingToTheSecondWithoutWrappingTheHour) {
  struct Case {
    LocalTime t;
    const char* date;
    const char* time;
  };
  const Case cases[] = {
      {{1999, 12, 31, 23, 59, 59, 60}, "12-31-1999", "24:00:00"},
      {{2000, 1, 2, 12, 0, 0, 49}, "01-02-2000", "12:00:00"},
      {{2000, 1, 2, 12, 59, 59, 50}, "01-02-2000", "13:00:00"},
      {{2026, 7, 4, 9, 5, 7, 0}, "07-04-2026", "09:05:07"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(date_text(c.t), c.date);
    EXPECT_EQ(time_text(c.t), c.time);
  }
}

}  // namespace
}  // namespace ktx
