// The address space and the port bus.

#include <gtest/gtest.h>

#include "frontend/scripted/scripted_pc.h"
#include "platform/machine/colour_status_port.h"
#include "platform/machine/hercules_card.h"
#include "platform/machine/memory_space.h"
#include "platform/machine/port_bus.h"
#include "platform/memory.h"
#include "platform/ports.h"

namespace pc {
namespace {

// Checks real-mode address arithmetic and the routing of port accesses. The tests act through the
// global helpers of memory, ports and cpu and look at the result through the machine's own
// objects, or the other way round, so both views must share the same bytes and flags. The helpers
// take no machine, so each test builds a ScriptedPc first.
TEST(MemoryTest, FarFormsTwentyBitAddressesAndTheHighArea) {
  frontend::ScriptedPc pc;
  Memory& memory = pc.machine().memory();
  EXPECT_EQ(memory::Far(0x1234, 0x0005), memory.At(0x12345));
  EXPECT_EQ(memory::Far(0x1000, 0x2345), memory::Far(0x1234, 0x0005));
  // FFFF0h + 10h = 100000h: the address goes on past 1 MB and does not wrap to 0.
  EXPECT_EQ(memory::Far(0xFFFF, 0x0010), memory.At(0x100000));
  *memory::Far(0xFFFF, 0xFFFF) = 0x5A;  // the last byte the CPU reaches
  EXPECT_EQ(memory.At(0x10FFEF)[0], 0x5A);
}

TEST(MemoryTest, VideoMemoryIsTheSameBytesAsB000) {
  frontend::ScriptedPc pc;
  EXPECT_EQ(pc.machine().card().videoMemory(), memory::Far(0xB000, 0));
  *memory::Far(0xB800, 0x0002) = 'x';
  // B800:0002 is B8002h, which lies 8002h bytes above B0000h.
  EXPECT_EQ(pc.machine().card().videoMemory()[0x8002], 'x');
}

TEST(MemoryTest, WordsAreLittleEndian) {
  frontend::ScriptedPc pc;
  Memory& memory = pc.machine().memory();
  memory.SetWord(0x2000, 0x10, 0xBEEF);
  EXPECT_EQ(memory.Byte(0x2000, 0x10), 0xEF);
  EXPECT_EQ(memory.Byte(0x2000, 0x11), 0xBE);
  EXPECT_EQ(memory.Word(0x2000, 0x10), 0xBEEF);
}

TEST(PortBusTest, UnknownPortsReadFFAndIgnoreWrites) {
  frontend::ScriptedPc pc;
  for (uint16_t port :
       std::initializer_list<uint16_t>{0x0000, 0x0060, 0x0378, 0x03D4, 0x03D5, 0xFFFF}) {
    ports::Out(port, 0x12);
    EXPECT_EQ(ports::In(port), 0xFF) << std::hex << port;
  }
}

TEST(PortBusTest, InterruptFlagIsKeptForTests) {
  frontend::ScriptedPc pc;
  PortBus& bus = pc.machine().ports();
  EXPECT_TRUE(bus.InterruptsEnabled());
  cpu::DisableInterrupts();
  EXPECT_FALSE(bus.InterruptsEnabled());
  cpu::EnableInterrupts();
  EXPECT_TRUE(bus.InterruptsEnabled());
  EXPECT_EQ(bus.InterruptDisables(), 1u);
}

TEST(PortBusTest, LogRecordsAccessesInOrder) {
  frontend::ScriptedPc pc;
  PortBus& bus = pc.machine().ports();
  bus.SetLogging(true);
  ports::Out(0x3B8, 0x0A);
  uint8_t status = ports::In(0x3DA);
  bus.SetLogging(false);
  ports::Out(0x3BF, 0x03);
  ASSERT_EQ(bus.log().size(), 2u);
  EXPECT_EQ(bus.log()[0], (PortAccess{0x3B8, 0x0A, true}));
  EXPECT_EQ(bus.log()[1], (PortAccess{0x3DA, status, false}));
}

TEST(ColourStatusPortTest, RetraceBitsChangeSoWaitLoopsEnd) {
  frontend::ScriptedPc pc;
  // MoveToScreen's waits: while bit 0 is set, then until bit 0 or bit 3 is.
  for (int word = 0; word < 100; ++word) {
    // Shared by both loops: the first may count to 2 and the two together to 5. Passing a limit
    // fails the test, where a stuck status bit would otherwise hang it.
    int reads = 0;
    while (ports::In(0x3DA) & 0x01) ASSERT_LT(++reads, 3);
    while (!(ports::In(0x3DA) & 0x09)) ASSERT_LT(++reads, 6);
  }
  // Each round reads at least once per loop, so 100 rounds make at least 200 reads.
  EXPECT_GE(pc.machine().colourStatus().reads(), 200u);
}

}  // namespace
}  // namespace pc
