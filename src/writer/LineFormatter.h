#pragma once

#include "writer/DecimalDigits.h"
#include "writer/RealFormatter.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace Orvex {

// Builds the lines of an OBJ or MTL file in a buffer and hands them to the
// stream many at a time. Numbers come out byte for byte as C stdio's "%f",
// "%lu" and "%d" give them in the C locale, whatever locale the process runs
// under and on every platform, but without the cost of a formatted print per
// value.
//
// Whole lines gather until the buffer is full, and go to the stream in one
// fwrite of bufferSize bytes: a call into the C library per line costs as
// much as formatting a vertex, and the streams FilePtr opens for writing have
// no buffer of their own, so each piece reaches the system as it is. Text
// longer than what is left (a facet with many corners, a block of lines
// formatted elsewhere) tops the buffer up, and its whole pieces go to the
// stream from where they are, without a copy. The destructor hands over
// what is left, also while an exception unwinds, so the stream always ends
// with every line appended so far; a caller that writes to the same stream
// through another formatter hands this one's text over first (Flush). The
// reason of the first write that failed is kept (WriteError): the stream's
// error flag says only that one did, and the stream has no buffer left
// whose flush at the close would tell why. One formatter per file, made
// once: its buffer is allocated, and a file's groups share it.
//
// The appends are inline: a mesh's lines call them several times per value,
// and with a literal the copy compiles to a few moves.
class LineFormatter {
public:
    // The longest text FormatReal gives.
    static constexpr std::size_t maxRealLength = RealFormatter::maxLength;
    // The most that Room can give.
    static constexpr std::size_t maxRoom = 1024;
    // What gathers before it goes to the stream: the size of every write but
    // a file's last. Chosen by measurement (orvex-obj-bench's write/* sweep,
    // figures in the README): on the Linux VM it was measured on, pieces of
    // 256 KiB reached the page cache a fifth faster than 64 KiB ones and no
    // slower than larger ones; below 16 KiB the calls dominate.
    static constexpr std::size_t bufferSize = 256 * 1024;

    // "%f": fixed notation, six decimals, '.' as the separator; NaN and
    // infinity as glibc writes them: "nan", "-nan", "inf", "-inf". out must
    // have room for maxRealLength characters; gives the end of the text.
    static char* FormatReal(char* out, double value) { return RealFormatter::Format(out, value); }
    // "%lu" of a 32-bit unsigned value; out needs room for 10 characters.
    static char* FormatUnsigned(char* out, std::uint32_t value) { return WriteDecimal(out, value); }
    // "%d"; out needs room for 11 characters.
    static char* FormatInt(char* out, std::int32_t value) {
        return std::to_chars(out, out + 11, value).ptr;
    }

    // Text in memory that a formatter appends to in place of a stream: a
    // block of lines that another thread formats, for the stream's writer to
    // hand over. The lines are formatted into it directly, and it grows as
    // they need, never initialised beyond what they fill; a formatter leaves
    // the text's size in it when it ends or flushes.
    struct Memory {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0;
        std::size_t capacity = 0;

        std::string_view View() const { return std::string_view(bytes.get(), size); }
    };

    explicit LineFormatter(FILE* file)
        : file_(file), storage_(new char[bufferSize]), buffer_(storage_.get()),
          capacity_(bufferSize) {}
    // Lines appended to what memory holds.
    explicit LineFormatter(Memory& memory)
        : file_(nullptr), memory_(&memory), buffer_(memory.bytes.get()), capacity_(memory.capacity),
          length_(memory.size) {
        if (capacity_ == 0) {
            MakeRoom(0);
        }
    }
    LineFormatter(const LineFormatter&) = delete;
    LineFormatter& operator=(const LineFormatter&) = delete;
    ~LineFormatter() { Flush(); }

    LineFormatter& Text(std::string_view text) {
        if (text.size() > capacity_ - length_) {
            return LongText(text);
        }
        std::memcpy(buffer_ + length_, text.data(), text.size());
        length_ += text.size();
        return *this;
    }
    LineFormatter& Real(double value) {
        Reserve(maxRealLength);
        length_ = static_cast<std::size_t>(FormatReal(buffer_ + length_, value) - buffer_);
        return *this;
    }
    LineFormatter& Unsigned(std::uint32_t value) {
        Reserve(10);
        length_ = static_cast<std::size_t>(FormatUnsigned(buffer_ + length_, value) - buffer_);
        return *this;
    }
    LineFormatter& Int(std::int32_t value) {
        Reserve(11);
        length_ = static_cast<std::size_t>(FormatInt(buffer_ + length_, value) - buffer_);
        return *this;
    }
    // Room for needed more bytes of the line (at most maxRoom), for
    // a caller that formats several values in a row through the pointer and
    // then gives the end of its text to Commit. Saves the room check and the
    // length update of each single append.
    char* Room(std::size_t needed) {
        Reserve(needed);
        return buffer_ + length_;
    }
    void Commit(char* end) { length_ = static_cast<std::size_t>(end - buffer_); }
    // Ends the line with "\n".
    void EndLine() {
        Reserve(1);
        buffer_[length_++] = '\n';
    }
    // Whole lines formatted elsewhere, after what this formatter holds: their
    // whole pieces go to the stream from where they are.
    void WriteLines(std::string_view lines);
    // The errno value of the first write to the stream that failed; 0 while
    // all succeeded. Read it after Flush.
    int WriteError() const { return writeError_; }
    // Hands everything appended so far to the stream, or leaves its size in
    // the memory.
    void Flush() {
        if (memory_ != nullptr) {
            memory_->size = length_;
        } else if (length_ != 0) {
            HandOver();
        }
    }

private:
    // Makes needed bytes free: hands the buffered text to the stream, or
    // grows the memory.
    void Reserve(std::size_t needed) {
        if (capacity_ - length_ < needed) {
            MakeRoom(needed);
        }
    }
    void MakeRoom(std::size_t needed);
    // Text that does not fit in what is left of the buffer: grown into the
    // memory, or handed to the stream in whole pieces.
    LineFormatter& LongText(std::string_view text);
    void HandOver();
    void Put(const char* bytes, std::size_t count);

    FILE* file_;
    Memory* memory_ = nullptr;
    // The stream's buffer, left uninitialised; null for a memory, whose
    // buffer is its own bytes.
    std::unique_ptr<char[]> storage_;
    char* buffer_;
    std::size_t capacity_;
    std::size_t length_ = 0;
    int writeError_ = 0;
};

} // namespace Orvex
