// Every I/O code and run-time error code of the kit, each named once.
//
// An I/O code is what IORESULT returns and what a stop after a failed I/O
// check exits with; a run-time error code is what the other checks and the
// processor faults stop with. Both lists are X-macros. An I/O row is
// X(name, number, text), where text is the checker's message for a failed
// file operation with that code (nullptr: none of its own, the checker then
// reports the code as unknown); the checker's table of texts is written from
// it. A run-time error row is X(name, number).
#pragma once

#include <cstdint>

// The I/O codes. 2..8 and 87 are the numbers of the Windows conditions they
// name; 150..162 are the medium and device faults (Windows 19..31).
#define KIT_IO_CODES(X)                               \
  X(IO_FILE_NOT_FOUND, 2, "File not found")           \
  X(IO_PATH_NOT_FOUND, 3, "Invalid filename")         \
  X(IO_TOO_MANY_OPEN_FILES, 4, "Too many open files") \
  X(IO_ACCESS_DENIED, 5, "Access denied")             \
  X(IO_INVALID_HANDLE, 6, "Invalid file handle")      \
  X(IO_NOT_ENOUGH_MEMORY, 8, nullptr)                 \
  X(IO_INVALID_PARAMETER, 87, nullptr)                \
  X(IO_READ_PAST_EOF, 100, "Read past end of file")   \
  X(IO_DISK_FULL, 101, "Disk Full")                   \
  X(IO_NOT_ASSIGNED, 102, "File not assigned")        \
  X(IO_NOT_OPEN, 103, "File not open")                \
  X(IO_NOT_INPUT, 104, nullptr)                       \
  X(IO_NOT_OUTPUT, 105, "File not open for output")   \
  X(IO_INVALID_INPUT, 106, "Invalid input")           \
  X(IO_WRITE_PROTECTED, 150, nullptr)                 \
  X(IO_DRIVE_NOT_READY, 152, nullptr)                 \
  X(IO_SEEK_ERROR, 156, nullptr)                      \
  X(IO_UNKNOWN_MEDIA, 157, nullptr)                   \
  X(IO_WRITE_FAULT, 160, nullptr)                     \
  X(IO_READ_FAULT, 161, nullptr)                      \
  X(IO_HARDWARE_FAILURE, 162, nullptr)                \
  X(IO_OTHER_ERROR, 199, nullptr)

// The run-time error codes.
#define KIT_RTE_CODES(X)        \
  X(RTE_MEMORY_EXHAUSTED, 1)    \
  X(RTE_DIVISION_BY_ZERO, 200)  \
  X(RTE_RANGE_CHECK, 201)       \
  X(RTE_STACK_OVERFLOW, 202)    \
  X(RTE_HEAP_OVERFLOW, 203)     \
  X(RTE_OVERFLOW, 215)          \
  X(RTE_ACCESS_VIOLATION, 216)  \
  X(RTE_UNHANDLED_FAILURE, 217)

#define KIT_IO_CODE_ENUM_ROW(name, number, text) name = number,
#define KIT_RTE_CODE_ENUM_ROW(name, number) name = number,
enum : std::uint16_t { KIT_IO_CODES(KIT_IO_CODE_ENUM_ROW) KIT_RTE_CODES(KIT_RTE_CODE_ENUM_ROW) };
#undef KIT_IO_CODE_ENUM_ROW
#undef KIT_RTE_CODE_ENUM_ROW
