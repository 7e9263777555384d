#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace google
{
namespace protobuf
{
class DescriptorPool;
class MessageLite;
} // namespace protobuf
} // namespace google

namespace zeliotest
{

// Paths written by the build (SchemaToolPaths.cpp): the descriptor set protoc wrote for every
// schema file, and protoc itself.
extern const char* const SchemaDescriptorSetPath;
extern const char* const SchemaProtocPath;

// The serialized bytes of a message (SerializeAsString), as std::string.
std::string Serialized(const google::protobuf::MessageLite& message);

// What "protoc --decode_raw" makes of the bytes, one line per field with the indentation dropped
// and the lines joined by single spaces ("1 { 1: 1920 } 3: \"\""). Empty optional when protoc fails.
std::optional<std::string> DecodeRaw(const std::string& bytes);

// protoc's own view of the schema: a pool built from the descriptor set, lite files included.
const google::protobuf::DescriptorPool& SchemaPool();

// The names of the schema's own files in that pool (protobuf's descriptor.proto left out).
std::vector<std::string> SchemaFileNames();

// Runs Debian's python3 with the script; the script's standard output, or an empty optional when
// it exits with an error (its error output is printed for the failure message).
std::optional<std::string> RunPython(const std::string& script, const std::string& argument);

} // namespace zeliotest
