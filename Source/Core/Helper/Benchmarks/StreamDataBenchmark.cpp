// Throughput of each stream compressor on a screen-like frame, beside the same library called
// directly, so that the cost of our wrapping (buffer management, locking, framing) shows as the
// ratio of the two. Each iteration compresses one 1920x1080 BGRA frame with a fresh stream, as a
// stream does after a reset; both sides pay the library's set-up.
#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Helper/StreamData/StreamDataLZ4Compressor.h"
#include "Core/Helper/StreamData/StreamDataLZ4Decompressor.h"
#include "Core/Helper/StreamData/StreamDataLZMA.h"
#include "Core/Helper/StreamData/StreamDataZLib.h"

#include <benchmark/benchmark.h>

#include <lz4.h>
#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace StreamDataBenchmarkDetail
{

using Bytes = std::vector<unsigned char>;
namespace Type = kxhelper::StreamCompressionType;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

struct Canvas
{
  Bytes pixels = Bytes(static_cast<size_t>(kWidth) * kHeight * 4);

  void Put(int x, int y, uint32_t bgra)
  {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
      return;
    unsigned char* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
    kxhelper::LittleEndian::WriteU32(p, bgra | 0xFF000000u);
  }

  void Fill(int x0, int y0, int w, int h, uint32_t bgra)
  {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x)
        Put(x, y, bgra);
  }
};

// A desktop: flat wallpaper with a soft gradient, a task bar, windows with title bars, lines of
// anti-aliased-looking text, icons and one photo-like picture.
Bytes DesktopFrame()
{
  Canvas c;
  std::mt19937 random(2024);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      c.Put(x, y, 0x204060u + static_cast<uint32_t>(y / 60));
  c.Fill(0, kHeight - 40, kWidth, 40, 0x202020);

  // 96 glyphs of 7x12 with two grey levels at the edges.
  std::vector<std::vector<uint8_t>> glyphs(96, std::vector<uint8_t>(7 * 12));
  for (auto& glyph : glyphs)
    for (auto& v : glyph)
    {
      const unsigned r = random() % 10;
      v = r < 6 ? 0 : r < 8 ? 1 : 2;
    }
  const uint32_t ink[] = {0xFFFFFF, 0x9A9A9A, 0x202020};

  struct Window
  {
    int x, y, w, h;
  };
  const Window windows[] = {{80, 60, 1100, 760}, {700, 200, 1000, 700}, {1300, 80, 560, 420}};
  for (const Window& win : windows)
  {
    c.Fill(win.x - 1, win.y - 1, win.w + 2, win.h + 2, 0x707070);
    for (int y = 0; y < 30; ++y)
      c.Fill(win.x, win.y + y, win.w, 1, 0xD0D0D0 - static_cast<uint32_t>(y) * 0x010101);
    c.Fill(win.x, win.y + 30, win.w, win.h - 30, 0xFFFFFF);
    for (int line = 0; win.y + 50 + line * 18 < win.y + win.h - 14; ++line)
    {
      int x = win.x + 12;
      const int end = win.x + win.w - 20 - static_cast<int>(random() % 300);
      while (x < end)
      {
        const int word = 2 + static_cast<int>(random() % 8);
        for (int k = 0; k < word && x < end; ++k, x += 8)
        {
          const auto& glyph = glyphs[random() % glyphs.size()];
          for (int gy = 0; gy < 12; ++gy)
            for (int gx = 0; gx < 7; ++gx)
              if (glyph[gy * 7 + gx])
                c.Put(x + gx, win.y + 50 + line * 18 + gy, ink[glyph[gy * 7 + gx]]);
        }
        x += 8;
      }
    }
  }
  // Icons on the wallpaper.
  for (int i = 0; i < 12; ++i)
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 48; ++x)
        c.Put(20 + x, 40 + i * 80 + y, random());
  // A photo: smooth shading with sensor noise.
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x)
    {
      const uint32_t v = static_cast<uint32_t>((x * 255 / 400 + y * 100 / 300) & 0xFF);
      const uint32_t noise = random() % 12;
      c.Put(760 + x, 300 + y, (v + noise) | ((255 - v + noise) << 8) | (((v / 2) + noise) << 16));
    }
  return c.pixels;
}

const Bytes& Frame()
{
  static const Bytes frame = DesktopFrame();
  return frame;
}

void Report(benchmark::State& state, uint64_t compressed)
{
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Frame().size()));
  state.counters["out%"] = 100.0 * static_cast<double>(compressed) / static_cast<double>(Frame().size());
}

// A fresh compressing stream per frame.
template <typename Stream>
void BM_FreshStream(benchmark::State& state)
{
  const auto type = static_cast<kxhelper::StreamCompression>(state.range(0));
  const Bytes& frame = Frame();
  uint64_t out = 0;
  for (auto _ : state)
  {
    Stream stream(0, type);
    stream.Push(frame.data(), frame.size(), true);
    out = stream.GetSize();
    benchmark::DoNotOptimize(stream.Skip(stream.GetSize()));
  }
  Report(state, out);
}

// A long-lived stream restarted per frame: the buffer is allocated once, as on a real stream.
template <typename Stream>
void BM_ResetStream(benchmark::State& state)
{
  const auto type = static_cast<kxhelper::StreamCompression>(state.range(0));
  const Bytes& frame = Frame();
  Stream stream(0, type);
  uint64_t out = 0;
  for (auto _ : state)
  {
    stream.ResetCompression();
    stream.Push(frame.data(), frame.size(), true);
    out = stream.GetSize();
    benchmark::DoNotOptimize(stream.Skip(stream.GetSize()));
  }
  Report(state, out);
}

// ---------------------------------------------------------------------------------------------
// zlib

void BM_DirectDeflate(benchmark::State& state)
{
  const int level = static_cast<int>(state.range(0));
  const Bytes& frame = Frame();
  Bytes buffer(deflateBound(nullptr, static_cast<uLong>(frame.size())) + 64);
  uint64_t out = 0;
  for (auto _ : state)
  {
    z_stream z{};
    deflateInit2(&z, level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
    z.next_in = const_cast<Bytef*>(frame.data());
    z.avail_in = static_cast<uInt>(frame.size());
    z.next_out = buffer.data();
    z.avail_out = static_cast<uInt>(buffer.size());
    deflate(&z, Z_SYNC_FLUSH);
    out = buffer.size() - z.avail_out;
    deflateEnd(&z);
    benchmark::DoNotOptimize(buffer.data());
  }
  Report(state, out);
}

void BM_StreamDataZLibInflate(benchmark::State& state)
{
  const Bytes& frame = Frame();
  kxhelper::StreamDataZLib compressor(0, Type::ZLibLevel6);
  compressor.Push(frame.data(), frame.size(), true);
  Bytes wire(compressor.GetSize());
  compressor.Read(wire.data(), wire.size());
  for (auto _ : state)
  {
    kxhelper::StreamDataZLib stream(1, Type::ZLibLevel6);
    stream.Push(wire.data(), wire.size(), true);
    benchmark::DoNotOptimize(stream.Skip(stream.GetSize()));
  }
  Report(state, wire.size());
}

void BM_StreamDataZLibInflateReset(benchmark::State& state)
{
  const Bytes& frame = Frame();
  kxhelper::StreamDataZLib compressor(0, Type::ZLibLevel6);
  compressor.Push(frame.data(), frame.size(), true);
  Bytes wire(compressor.GetSize());
  compressor.Read(wire.data(), wire.size());
  kxhelper::StreamDataZLib stream(1, Type::ZLibLevel6);
  for (auto _ : state)
  {
    stream.ResetCompression();
    stream.Push(wire.data(), wire.size(), true);
    benchmark::DoNotOptimize(stream.Skip(stream.GetSize()));
  }
  Report(state, wire.size());
}

void BM_DirectInflate(benchmark::State& state)
{
  const Bytes& frame = Frame();
  kxhelper::StreamDataZLib compressor(0, Type::ZLibLevel6);
  compressor.Push(frame.data(), frame.size(), true);
  Bytes wire(compressor.GetSize());
  compressor.Read(wire.data(), wire.size());
  Bytes buffer(frame.size() + 64);
  for (auto _ : state)
  {
    z_stream z{};
    inflateInit(&z);
    z.next_in = wire.data();
    z.avail_in = static_cast<uInt>(wire.size());
    z.next_out = buffer.data();
    z.avail_out = static_cast<uInt>(buffer.size());
    inflate(&z, Z_SYNC_FLUSH);
    inflateEnd(&z);
    benchmark::DoNotOptimize(buffer.data());
  }
  Report(state, wire.size());
}

// ---------------------------------------------------------------------------------------------
// LZMA

// lzma_code with the same LZMA2 options as the stream's type.
void BM_DirectLzmaCode(benchmark::State& state)
{
  const bool good = state.range(0) == Type::LzmaGood;
  const Bytes& frame = Frame();
  Bytes buffer(lzma_stream_buffer_bound(frame.size()));
  uint64_t out = 0;
  for (auto _ : state)
  {
    lzma_options_lzma options{};
    options.dict_size = good ? 8388608u : 262144u;
    options.mode = good ? LZMA_MODE_NORMAL : LZMA_MODE_FAST;
    options.nice_len = good ? 32 : 128;
    options.mf = good ? LZMA_MF_HC4 : LZMA_MF_HC3;
    options.depth = good ? 0 : 8;
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA2, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream z = LZMA_STREAM_INIT;
    if (lzma_stream_encoder(&z, filters, LZMA_CHECK_NONE) != LZMA_OK)
    {
      state.SkipWithError("lzma_stream_encoder failed");
      break;
    }
    z.next_in = frame.data();
    z.avail_in = frame.size();
    z.next_out = buffer.data();
    z.avail_out = buffer.size();
    while (lzma_code(&z, LZMA_SYNC_FLUSH) == LZMA_OK)
    {
    }
    out = buffer.size() - z.avail_out;
    lzma_end(&z);
    benchmark::DoNotOptimize(buffer.data());
  }
  Report(state, out);
}

// ---------------------------------------------------------------------------------------------
// LZ4

void BM_StreamDataLZ4(benchmark::State& state)
{
  const Bytes& frame = Frame();
  uint64_t out = 0;
  for (auto _ : state)
  {
    kxhelper::StreamDataLZ4Compressor stream;
    stream.Push(frame.data(), frame.size(), true);
    out = stream.GetSize();
    benchmark::DoNotOptimize(stream.Skip(stream.GetSize()));
  }
  Report(state, out);
}

void BM_StreamDataLZ4Reset(benchmark::State& state)
{
  const Bytes& frame = Frame();
  kxhelper::StreamDataLZ4Compressor stream;
  uint64_t out = 0;
  for (auto _ : state)
  {
    stream.ResetCompression();
    stream.Push(frame.data(), frame.size(), true);
    out = stream.GetSize();
    benchmark::DoNotOptimize(stream.Skip(stream.GetSize()));
  }
  Report(state, out);
}

// The whole frame as one block, the plainest call of the library.
void BM_DirectLZ4CompressDefault(benchmark::State& state)
{
  const Bytes& frame = Frame();
  Bytes buffer(static_cast<size_t>(LZ4_compressBound(static_cast<int>(frame.size()))));
  int out = 0;
  for (auto _ : state)
  {
    out = LZ4_compress_default(reinterpret_cast<const char*>(frame.data()), reinterpret_cast<char*>(buffer.data()),
                               static_cast<int>(frame.size()), static_cast<int>(buffer.size()));
    benchmark::DoNotOptimize(buffer.data());
  }
  Report(state, static_cast<uint64_t>(out));
}

// The same blocking as the stream (65,024-byte blocks in a 128 KiB ring, dictionary kept), without
// the stream: this isolates the wrapping cost from the cost of the block size.
void BM_DirectLZ4ContinueRing(benchmark::State& state)
{
  const Bytes& frame = Frame();
  Bytes ring(0x20000);
  Bytes buffer(frame.size() + frame.size() / 100 + 4096);
  uint64_t out = 0;
  for (auto _ : state)
  {
    LZ4_stream_t* lz = LZ4_createStream();
    size_t ringPos = 0;
    out = 0;
    for (size_t pos = 0; pos < frame.size();)
    {
      const size_t n = std::min<size_t>({frame.size() - pos, 0xFE00, ring.size() - ringPos});
      std::memcpy(ring.data() + ringPos, frame.data() + pos, n);
      const int size = LZ4_compress_fast_continue(lz, reinterpret_cast<const char*>(ring.data() + ringPos),
                                                  reinterpret_cast<char*>(buffer.data() + out + 2), static_cast<int>(n),
                                                  LZ4_compressBound(static_cast<int>(n)), 1);
      kxhelper::LittleEndian::WriteU16(buffer.data() + out, static_cast<uint16_t>(size));
      out += static_cast<uint64_t>(size) + 2;
      pos += n;
      ringPos = (ringPos + n) % ring.size();
    }
    LZ4_freeStream(lz);
    benchmark::DoNotOptimize(buffer.data());
  }
  Report(state, out);
}

void BM_StreamDataLZ4Decompress(benchmark::State& state)
{
  const Bytes& frame = Frame();
  kxhelper::StreamDataLZ4Compressor compressor;
  compressor.Push(frame.data(), frame.size(), true);
  Bytes wire(compressor.GetSize());
  compressor.Read(wire.data(), wire.size());
  for (auto _ : state)
  {
    kxhelper::StreamDataLZ4Decompressor stream;
    stream.Push(wire.data(), wire.size(), true);
    benchmark::DoNotOptimize(stream.Skip(stream.GetSize()));
  }
  Report(state, wire.size());
}

BENCHMARK_TEMPLATE(BM_FreshStream, kxhelper::StreamDataZLib)
    ->Name("BM_StreamDataZLib")
    ->Arg(Type::ZLibLevel6)
    ->Arg(Type::ZLibLevel1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ResetStream, kxhelper::StreamDataZLib)
    ->Name("BM_StreamDataZLibReset")
    ->Arg(Type::ZLibLevel6)
    ->Arg(Type::ZLibLevel1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectDeflate)->Arg(6)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamDataZLibInflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamDataZLibInflateReset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectInflate)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FreshStream, kxhelper::StreamDataLZMA)
    ->Name("BM_StreamDataLZMA")
    ->Arg(Type::LzmaGood)
    ->Arg(Type::LzmaFast)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ResetStream, kxhelper::StreamDataLZMA)
    ->Name("BM_StreamDataLZMAReset")
    ->Arg(Type::LzmaGood)
    ->Arg(Type::LzmaFast)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectLzmaCode)->Arg(Type::LzmaGood)->Arg(Type::LzmaFast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamDataLZ4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamDataLZ4Reset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectLZ4CompressDefault)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectLZ4ContinueRing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamDataLZ4Decompress)->Unit(benchmark::kMillisecond);

} // namespace StreamDataBenchmarkDetail
