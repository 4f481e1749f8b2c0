// The output channel: the bytes reaching the file and the printer, and the device column across
// reports.
#include "report/output_channel.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "printer/printer_device.h"
#include "tests/testing/fake_printer_port.h"
#include "tests/testing/printer_sequences.h"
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

TEST(DeviceSequences, EachDestinationSendsItsPrintersSequences) {
  const PrinterSequences& golden = golden_sequences();
  const DeviceSequences laser = device_sequences(Destination::kLaser);
  EXPECT_EQ(laser.setup, golden.laser_setup);
  EXPECT_EQ(laser.page_eject, golden.laser_page_eject);
  EXPECT_EQ(laser.finish, golden.laser_finish);
  const DeviceSequences epson = device_sequences(Destination::kEpson);
  EXPECT_EQ(epson.setup, golden.epson_setup);
  EXPECT_EQ(epson.page_eject, "\f");  // no golden stream runs to a second Epson page
  EXPECT_EQ(epson.finish, golden.epson_finish);
  const DeviceSequences disk = device_sequences(Destination::kDisk);
  EXPECT_TRUE(disk.setup.empty() && disk.page_eject.empty() && disk.finish.empty());
  EXPECT_EQ(advance_column(0, laser.setup, true), 32);
  EXPECT_EQ(advance_column(0, epson.setup, true), 1);
  EXPECT_EQ(advance_column(0, laser.page_eject, true), 4);
  EXPECT_EQ(advance_column(0, laser.finish, true), 1);
  EXPECT_EQ(advance_column(0, epson.finish, true), 1);
}

TEST_F(OutputChannelTest, DiskFileHoldsExactlyTheNewReport) {
  std::ofstream(dir_ + "/ktxlst.txt") << "an earlier report, longer than the new one\r\n";
  int device_column = 7;
  PrinterDevice device(waiter_, printer_);
  OutputChannel ch(device_column, waiter_, device);
  ReportOutput& out = ch.open(Destination::kDisk, install_);
  EXPECT_EQ(out.column(), 0);
  EXPECT_EQ(out.line_width(), 255);
  write_device_setup(out);  // nothing for the disk file
  out.write("abc");
  EXPECT_EQ(out.column(), 3);
  out.line_end();
  out.write("\x1b");
  EXPECT_EQ(out.column(), 0);
  ch.close();
  ch.close();  // closing a closed channel does nothing
  EXPECT_EQ(read_file(dir_ + "/ktxlst.txt"), "abc\r\n\x1b");
  EXPECT_EQ(device_column, 7);
}

TEST_F(OutputChannelTest, PrinterFileIsAppendedAndTheColumnLivesOn) {
  const std::string lpt = dir_ + "/lpt1.prn";
  name_printer(lpt);
  int device_column = 0;
  {
    PrinterDevice device(waiter_, printer_);
    OutputChannel ch(device_column, waiter_, device);
    ReportOutput& out = ch.open(Destination::kLaser, install_);
    write_device_setup(out);
    EXPECT_EQ(out.column(), 32);
    out.line_end();
    out.write("x\ry");  // a carriage return in the text gets the printer's own line feed
    write_page_eject(out);
    write_device_finish(out);
    ch.close();
  }
  EXPECT_EQ(device_column, 1 + 4 + 1);
  PrinterDevice device_again(waiter_, printer_);
  OutputChannel again(device_column, waiter_, device_again);
  ReportOutput& out_again = again.open(Destination::kEpson, install_);
  EXPECT_EQ(out_again.column(), 6);
  out_again.write("z");
  again.close();
  const PrinterSequences& golden = golden_sequences();
  EXPECT_EQ(read_file(lpt), golden.laser_setup + "\r\nx\r\ny" + golden.laser_page_eject +
                                golden.laser_finish + "z");
}

TEST_F(OutputChannelTest, PrinterCommandGetsTheSameBytes) {
  const std::string out = dir_ + "/piped.prn";
  name_printer(("|cat > '" + out + "'"));
  int device_column = 0;
  PrinterDevice device(waiter_, printer_);
  OutputChannel ch(device_column, waiter_, device);
  ReportOutput& printer = ch.open(Destination::kEpson, install_);
  write_device_setup(printer);
  printer.write("line");
  printer.line_end();
  write_device_finish(printer);
  ch.close();
  EXPECT_EQ(read_file(out),
            golden_sequences().epson_setup + "line\r\n" + golden_sequences().epson_finish);
}

TEST_F(OutputChannelTest, PrinterFailures) {
  int device_column = 0;
  {
    name_printer("|exit 3");
    PrinterDevice device(waiter_, printer_);
    OutputChannel ch(device_column, waiter_, device);
    ch.open(Destination::kLaser, install_);
    try {
      ch.close();
      FAIL();
    } catch (const RunError& e) {
      EXPECT_EQ(e.code, kDeviceFault);
    }
  }
  {
    name_printer((dir_ + "/no/such/dir"));
    PrinterDevice device(waiter_, printer_);
    OutputChannel ch(device_column, waiter_, device);
    try {
      ch.open(Destination::kLaser, install_);
      FAIL();
    } catch (const RunError& e) {
      EXPECT_EQ(e.code, kDeviceUnavailable);
    }
    EXPECT_FALSE(ch.is_open());
  }
  struct stat st;
  if (stat("/dev/lp0", &st) != 0) {
    printer_ = {};
    PrinterDevice device(waiter_, printer_);
    OutputChannel ch(device_column, waiter_, device);
    try {
      ch.open(Destination::kEpson, install_);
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
      {"map", "map", 3},       {"map\r", "map\r\n", 0}, {"a\rb", "a\r\nb", 1},
      {"\r\r", "\r\n\r\n", 0}, {"\n", "\n", 0},
  };
  for (const Case& c : cases) {
    Waiter waiter;
    FakePrinterPort port;
    int device_column = 0;
    OutputChannel ch(device_column, waiter, port);
    ReportOutput& out = ch.open(Destination::kLaser, "");
    out.write(c.written);
    EXPECT_EQ(device_column, c.column) << testing::PrintToString(c.written);
    out.line_end();
    ch.close();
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
      ReportOutput& out = ch.open(Destination::kEpson, "");
      write_device_setup(out);
      ch.close();
    } catch (const RunError& e) {
      code = e.code;
      op = e.op;
    }
    EXPECT_EQ(code, c.code) << static_cast<int>(c.call);
    EXPECT_EQ(op, c.op) << static_cast<int>(c.call);
    EXPECT_FALSE(port.is_open());
  }
}

}  // namespace
}  // namespace ktx
