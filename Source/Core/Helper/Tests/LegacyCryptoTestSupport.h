#pragma once

// Shared by the legacy crypto tests: the RSA test keys (written once by
// Data/LegacyCrypto/make-keys.sh), files in the test's temporary folder, and the openssl tool as
// the real counterpart.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "TestSupport/Hex.h"
#include "TestSupport/TestData.h"
#include "TestSupport/TestRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace LegacyCryptoTestSupport
{

using Bytes = std::vector<unsigned char>;

using zeliotest::TestRoot;

inline std::string DataPath(const std::string& name)
{
  return zeliotest::TestDataPath("LegacyCrypto/" + name);
}

inline Bytes ReadFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw std::runtime_error("cannot read " + path);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline Bytes ReadData(const std::string& name)
{
  return zeliotest::ReadTestData("LegacyCrypto/" + name);
}

// Writes into the test's temporary folder and returns the full path.
inline std::string WriteTemp(const std::string& name, const Bytes& bytes)
{
  const std::string path = TestRoot() + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

inline Bytes ReadTemp(const std::string& name)
{
  return ReadFile(TestRoot() + "/" + name);
}

// Runs "openssl <arguments>" in the test's temporary folder; data files are passed by their full
// path (DataArg). True on exit code 0.
inline bool Openssl(const std::string& arguments)
{
  const std::string command = "cd '" + TestRoot() + "' && openssl " + arguments + " 2>openssl.err";
  return std::system(command.c_str()) == 0;
}

inline std::string DataArg(const std::string& name)
{
  return "'" + DataPath(name) + "'";
}

using zeliotest::BytesFromHex;
using zeliotest::ToHex;

inline Bytes Reversed(Bytes bytes)
{
  return Bytes(bytes.rbegin(), bytes.rend());
}

inline Bytes Concat(Bytes a, const Bytes& b)
{
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline Bytes ToBytes(const kxhelper::ByteArrayTuple& tuple)
{
  const unsigned char* data = tuple.get<1>().get();
  return data ? Bytes(data, data + tuple.get<0>()) : Bytes();
}

inline Bytes ToBytes(const std::string& text)
{
  return Bytes(text.begin(), text.end());
}

inline kxhelper::ByteArrayTuple Tuple(const Bytes& bytes)
{
  return kxhelper::MakeByteArrayTuple(bytes);
}

} // namespace LegacyCryptoTestSupport
