// Our streams against the real libraries' own tools: the peers use the standard zlib, liblzma and
// liblz4, so bytes written by gzip, xz, lz4 and Python's zlib and lzma modules must decode here,
// and what we write must decode there. The tools run in a temporary folder.
#include "Core/Helper/StreamData/IStreamData.h"
#include "Core/Helper/StreamData/StreamCompression.h"
#include "Core/Helper/StreamData/StreamDataFactory.h"
#include "TestSupport/TestRoot.h"

#include <gmock/gmock.h>

#include <lz4frame.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace StreamDataInteropTests
{

using Bytes = std::vector<unsigned char>;
using kxhelper::IStreamData;
using kxhelper::StreamCompression;
namespace Type = kxhelper::StreamCompressionType;

// Screen- and protocol-like bytes: text lines, runs and some noise.
Bytes Sample(size_t size, unsigned seed)
{
  static const char* const words[] = {"DataStream ", "Carrier[17] ", "ok ", "route ", "0x1F40 ", "pixel ", "\r\n"};
  std::mt19937 random(seed);
  Bytes out;
  while (out.size() < size)
  {
    switch (random() % 5)
    {
    case 0:
      out.insert(out.end(), 50 + random() % 300, static_cast<unsigned char>(random()));
      break;
    case 1:
      for (int i = 0; i < 40; ++i)
        out.push_back(static_cast<unsigned char>(random()));
      break;
    default:
      for (int i = 0; i < 20; ++i)
      {
        const char* word = words[random() % 7];
        out.insert(out.end(), word, word + std::strlen(word));
      }
    }
  }
  out.resize(size);
  return out;
}

class Workdir
{
public:
  Workdir()
  {
    std::string pattern = zeliotest::TestRoot() + "/streamdata-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr)
      ADD_FAILURE() << "mkdtemp failed";
    m_Path = buffer.data();
  }
  ~Workdir() { std::system(("rm -rf '" + m_Path + "'").c_str()); }

  std::string File(const std::string& name) const { return m_Path + "/" + name; }

  void Write(const std::string& name, const Bytes& bytes) const
  {
    std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  void WriteText(const std::string& name, const std::string& text) const
  {
    Write(name, Bytes(text.begin(), text.end()));
  }

  Bytes Read(const std::string& name) const
  {
    std::ifstream in(File(name), std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  // Runs a shell command inside the folder; answers its exit status.
  int Run(const std::string& command) const
  {
    const int status = std::system(("cd '" + m_Path + "' && " + command).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

private:
  std::string m_Path;
};

boost::shared_ptr<IStreamData> Make(int32_t direction, StreamCompression type)
{
  return kxhelper::StreamDataFactory::Implementation::Create(direction, type, false);
}

Bytes Drain(IStreamData& stream)
{
  Bytes out(stream.GetSize());
  EXPECT_TRUE(stream.Read(out.data(), out.size()));
  return out;
}

// Feeds the wire bytes in uneven pieces, as a network would deliver them.
Bytes Decode(IStreamData& decoder, const Bytes& wire)
{
  Bytes out;
  std::mt19937 random(11);
  for (size_t offset = 0; offset < wire.size();)
  {
    const size_t piece = std::min<size_t>(1 + random() % 3000, wire.size() - offset);
    decoder.Push(wire.data() + offset, piece, true);
    offset += piece;
    const Bytes got = Drain(decoder);
    out.insert(out.end(), got.begin(), got.end());
  }
  return out;
}

// Commands of various sizes, each flushed; the wire and the end of each command's bytes on it.
struct Sent
{
  Bytes data;
  Bytes wire;
  std::vector<size_t> dataCuts;
  std::vector<size_t> wireCuts;
};

Sent Compress(IStreamData& compressor, size_t commands)
{
  Sent sent;
  std::mt19937 random(static_cast<unsigned>(commands));
  for (size_t i = 0; i < commands; ++i)
  {
    const size_t size = i == 3 ? 200000 : random() % 9000;
    const Bytes command = Sample(size, static_cast<unsigned>(i + 1));
    compressor.Push(command.data(), size / 3, false);
    compressor.Push(command.data() + size / 3, size - size / 3, true);
    sent.data.insert(sent.data.end(), command.begin(), command.end());
    const Bytes wire = Drain(compressor);
    sent.wire.insert(sent.wire.end(), wire.begin(), wire.end());
    sent.dataCuts.push_back(sent.data.size());
    sent.wireCuts.push_back(sent.wire.size());
  }
  return sent;
}

std::string Cuts(const Sent& sent)
{
  std::string text;
  for (size_t i = 0; i < sent.dataCuts.size(); ++i)
    text += std::to_string(sent.wireCuts[i]) + " " + std::to_string(sent.dataCuts[i]) + "\n";
  return text;
}

// Python decodes the wire command by command: each flush point must yield exactly the bytes
// of the commands so far, and the stream is never finished.
const char* const kCheckIncremental = R"PY(
import sys, zlib, lzma
kind, wire, data, cuts = sys.argv[1], open('wire.bin','rb').read(), open('data.bin','rb').read(), open('cuts.txt').read().split('\n')
d = zlib.decompressobj() if kind == 'zlib' else lzma.LZMADecompressor(format=lzma.FORMAT_XZ)
got, start = b'', 0
for line in filter(None, cuts):
    w, n = map(int, line.split())
    got += d.decompress(wire[start:w]); start = w
    if got != data[:n]:
        sys.exit('mismatch at %d: %d bytes decoded' % (n, len(got)))
sys.exit(3 if d.eof else 0)
)PY";

// ---------------------------------------------------------------------------------------------
// zlib

TEST(StreamDataInterop, PythonZlibSyncFlushedStreamsDecode)
{
  Workdir dir;
  const Bytes data = Sample(300000, 1);
  dir.Write("data.bin", data);
  dir.WriteText("make.py", R"PY(
import zlib, random
data = open('data.bin','rb').read()
for name, level, strategy in [('l9',9,0), ('l6',6,0), ('l3rle',3,zlib.Z_RLE), ('l1',1,0), ('l0',0,0), ('huff',6,zlib.Z_HUFFMAN_ONLY)]:
    c = zlib.compressobj(level, zlib.DEFLATED, 15, 8, strategy)
    out, pos, r = b'', 0, random.Random(5)
    while pos < len(data):
        n = r.randint(1, 40000)
        out += c.compress(data[pos:pos+n]) + c.flush(zlib.Z_SYNC_FLUSH)
        pos += n
    open(name + '.z','wb').write(out)
open('finished.z','wb').write(zlib.compress(data, 9))
)PY");
  ASSERT_EQ(0, dir.Run("python3 make.py"));
  for (const char* name : {"l9", "l6", "l3rle", "l1", "l0", "huff"})
  {
    SCOPED_TRACE(name);
    const auto decoder = Make(1, Type::ZLibLevel6);
    EXPECT_EQ(data, Decode(*decoder, dir.Read(std::string(name) + ".z")));
    EXPECT_FALSE(decoder->HasFailed());
  }
  const auto decoder = Make(1, Type::ZLibLevel9);
  EXPECT_EQ(data, Decode(*decoder, dir.Read("finished.z")));
  EXPECT_FALSE(decoder->HasFailed());
}

// gzip's deflate data in the zlib framing (header and Adler-32 in place of gzip's).
TEST(StreamDataInterop, GzipToolDeflateDataDecodes)
{
  Workdir dir;
  const Bytes data = Sample(250000, 2);
  dir.Write("data.bin", data);
  dir.WriteText("rewrap.py", R"PY(
import zlib
gz, data = open('data.gz','rb').read(), open('data.bin','rb').read()
assert gz[:4] == b'\x1f\x8b\x08\x00', 'unexpected gzip header flags'
open('data.z','wb').write(b'\x78\x9c' + gz[10:-8] + zlib.adler32(data).to_bytes(4, 'big'))
)PY");
  for (const char* level : {"-1", "-6", "-9"})
  {
    SCOPED_TRACE(level);
    ASSERT_EQ(0, dir.Run(std::string("gzip -n -c ") + level + " data.bin > data.gz && python3 rewrap.py"));
    const auto decoder = Make(1, Type::ZLibLevel6);
    EXPECT_EQ(data, Decode(*decoder, dir.Read("data.z")));
    EXPECT_FALSE(decoder->HasFailed());
  }
}

TEST(StreamDataInterop, OurZlibStreamsDecodeInPythonAtEveryFlush)
{
  for (StreamCompression type : {2u, 3u, 4u, 5u, 6u, 7u, 8u})
  {
    SCOPED_TRACE(type);
    Workdir dir;
    const auto compressor = Make(0, type);
    const Sent sent = Compress(*compressor, 12);
    dir.Write("wire.bin", sent.wire);
    dir.Write("data.bin", sent.data);
    dir.WriteText("cuts.txt", Cuts(sent));
    dir.WriteText("check.py", kCheckIncremental);
    EXPECT_EQ(0, dir.Run("python3 check.py zlib"));
  }
}

// ---------------------------------------------------------------------------------------------
// LZMA

TEST(StreamDataInterop, XzToolStreamsDecode)
{
  Workdir dir;
  const Bytes data = Sample(400000, 3);
  dir.Write("data.bin", data);
  for (const char* options :
       {"-6", "-0 --check=crc32", "-9e --check=sha256", "-3 --check=none", "--lzma2=preset=1,lc=0,pb=0"})
  {
    SCOPED_TRACE(options);
    ASSERT_EQ(0, dir.Run(std::string("xz -z -c ") + options + " data.bin > data.xz"));
    const auto decoder = Make(1, Type::LzmaGood);
    EXPECT_EQ(data, Decode(*decoder, dir.Read("data.xz")));
    EXPECT_FALSE(decoder->HasFailed());
  }
}

TEST(StreamDataInterop, PythonLzmaStreamDecodes)
{
  Workdir dir;
  const Bytes data = Sample(150000, 4);
  dir.Write("data.bin", data);
  dir.WriteText("make.py", R"PY(
import lzma
data = open('data.bin','rb').read()
f = [{'id': lzma.FILTER_LZMA2, 'dict_size': 1 << 20, 'lc': 0, 'lp': 0, 'pb': 0}]
open('data.xz','wb').write(lzma.compress(data, format=lzma.FORMAT_XZ, check=lzma.CHECK_NONE, filters=f))
)PY");
  ASSERT_EQ(0, dir.Run("python3 make.py"));
  const auto decoder = Make(1, Type::LzmaFast);
  EXPECT_EQ(data, Decode(*decoder, dir.Read("data.xz")));
  EXPECT_FALSE(decoder->HasFailed());
}

TEST(StreamDataInterop, OurLzmaStreamsDecodeInPythonAndXz)
{
  for (StreamCompression type : {Type::LzmaGood, Type::LzmaFast})
  {
    SCOPED_TRACE(type);
    Workdir dir;
    const auto compressor = Make(0, type);
    const Sent sent = Compress(*compressor, 10);
    dir.Write("wire.bin", sent.wire);
    dir.Write("data.bin", sent.data);
    dir.WriteText("cuts.txt", Cuts(sent));
    dir.WriteText("check.py", kCheckIncremental);
    EXPECT_EQ(0, dir.Run("python3 check.py lzma"));
    // The stream has no end, so xz complains about that after writing out everything.
    EXPECT_EQ(1, dir.Run("xz -d -c wire.bin > out.bin 2> err.txt"));
    EXPECT_EQ(sent.data, dir.Read("out.bin"));
    const Bytes err = dir.Read("err.txt");
    EXPECT_THAT(std::string(err.begin(), err.end()), testing::HasSubstr("Unexpected end of input"));
  }
}

// ---------------------------------------------------------------------------------------------
// LZ4: the lz4 tool writes frames of linked blocks; only the framing around its blocks is
// rewritten into our u16-length records, the blocks themselves are the library's.

TEST(StreamDataInterop, Lz4ToolBlocksDecode)
{
  Workdir dir;
  const Bytes data = Sample(600000, 5);
  dir.Write("data.bin", data);
  dir.WriteText("reframe.py", R"PY(
import struct, sys
f = open('data.lz4','rb').read()
assert f[:4] == b'\x04\x22\x4d\x18'
flg = f[4]
assert flg & 0x20 == 0, 'blocks must be linked'
pos = 7 + (8 if flg & 0x08 else 0) + (4 if flg & 0x01 else 0)
out, blocks = b'', 0
while True:
    size, = struct.unpack_from('<I', f, pos); pos += 4
    if size == 0: break
    if size & 0x80000000: sys.exit('stored block')
    out += struct.pack('<H', size) + f[pos:pos+size]; pos += size + (4 if flg & 0x10 else 0); blocks += 1
open('data.rec','wb').write(out)
print(blocks, 'blocks')
)PY");
  for (const char* level : {"-1", "-9", "--fast=3"})
  {
    SCOPED_TRACE(level);
    ASSERT_EQ(0, dir.Run(std::string("lz4 -q -f -B4 -BD --no-frame-crc ") + level +
                         " data.bin data.lz4 && python3 reframe.py > /dev/null"));
    const auto decoder = Make(1, Type::LZ4);
    EXPECT_EQ(data, Decode(*decoder, dir.Read("data.rec")));
    EXPECT_FALSE(decoder->HasFailed());
  }
}

// Our records wrapped as an LZ4 frame of linked 64 KiB blocks; the frame header comes from liblz4.
TEST(StreamDataInterop, OurLz4RecordsDecodeWithTheLz4Tool)
{
  Workdir dir;
  const auto compressor = Make(0, Type::LZ4);
  const Sent sent = Compress(*compressor, 40);
  ASSERT_GT(sent.data.size(), 2u * 131072);

  LZ4F_preferences_t preferences;
  std::memset(&preferences, 0, sizeof(preferences));
  preferences.frameInfo.blockSizeID = LZ4F_max64KB;
  preferences.frameInfo.blockMode = LZ4F_blockLinked;
  LZ4F_cctx* context = nullptr;
  ASSERT_FALSE(LZ4F_isError(LZ4F_createCompressionContext(&context, LZ4F_VERSION)));
  Bytes frame(LZ4F_HEADER_SIZE_MAX);
  const size_t header = LZ4F_compressBegin(context, frame.data(), frame.size(), &preferences);
  LZ4F_freeCompressionContext(context);
  ASSERT_FALSE(LZ4F_isError(header));
  frame.resize(header);

  for (size_t pos = 0; pos < sent.wire.size();)
  {
    const uint32_t length = sent.wire[pos] | (sent.wire[pos + 1] << 8);
    for (int i = 0; i < 4; ++i)
      frame.push_back(static_cast<unsigned char>(length >> (8 * i)));
    frame.insert(frame.end(), sent.wire.begin() + static_cast<long>(pos) + 2,
                 sent.wire.begin() + static_cast<long>(pos + 2 + length));
    pos += 2 + length;
  }
  frame.insert(frame.end(), 4, 0); // end mark
  dir.Write("wire.lz4", frame);
  ASSERT_EQ(0, dir.Run("lz4 -q -d -c wire.lz4 > out.bin"));
  EXPECT_EQ(sent.data, dir.Read("out.bin"));
}

} // namespace StreamDataInteropTests
