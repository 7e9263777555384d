// Request heads come from anyone who reaches the server's port. Feeds the input to the HTTP
// connection's request reading in pieces (the first byte chooses the piece size), and checks
// that the result does not depend on how the head was split, that a head never grows past the
// parser's limits, that the header fields evaluate, and that an answer to the request is well
// formed and never carries more body than it announces.
#include "Core/Network/DadiVor/CommandBuffer/CmdBufferImpl.h"
#include "Core/Network/DadiVor/HttpServer/CHttpConnectionBase.h"
#include "Core/Network/DadiVor/HttpServer/HttpRequestParser.h"

#include <boost/asio/buffer.hpp>
#include <boost/make_shared.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace HttpRequestFuzzerDetail
{

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

class FuzzHttpConnection : public kxdadivor::CHttpConnectionBase
{
public:
  FuzzHttpConnection()
    : CHttpConnectionBase(2)
  {
  }

  // Request reading over the input, `piece` bytes per read; the result and the bytes left.
  std::pair<uint32_t, std::size_t> Read(const std::string& input, std::size_t piece)
  {
    ResetRequest();
    m_ReadBuffer->Consume(m_ReadBuffer->Size());
    std::size_t offset = 0;
    uint32_t result = HttpParse_NeedMore;
    while (result == HttpParse_NeedMore && offset < input.size())
    {
      const std::size_t n = std::min(piece, input.size() - offset);
      const kxdadivor::CmdBufferSequence room = m_ReadBuffer->Prepare(n);
      boost::asio::buffer_copy(room[0], boost::asio::buffer(input.data() + offset, n));
      m_ReadBuffer->Commit(n);
      offset += n;
      result = ParseHttpRequest();
    }
    return {result, m_ReadBuffer->Size() + (input.size() - offset)};
  }

  void Answer()
  {
    m_CloseConnection = m_HttpRequest.http_version_minor == 0;
    ReadHttpHeader();
    const uint64_t bodyLength = m_ContentLength;
    m_ContentLength = 0;
    const std::string body(static_cast<std::size_t>(bodyLength % 64), 'b');
    const boost::shared_ptr<kxdadivor::ICmdBuffer> answer =
        BuildHttpResponse(body.data(), body.size(), kxdadivor::HttpContentType_TextPlain, false, 200);
    const auto bytes = answer->GetStreambuf().data();
    const std::string text(static_cast<const char*>(bytes.data()), boost::asio::buffer_size(bytes));
    Check(text.rfind("HTTP/1.", 0) == 0);
    Check(text.find("\r\n\r\n") + 4 + body.size() == text.size());
    Check(m_ContentLength == 0);
  }

  void HandleReadInternal(const boost::shared_ptr<kxdadivor::ICmdBuffer>&) override {}

  const kxdadivor::HttpRequest& Request() const { return m_HttpRequest; }
};

FuzzHttpConnection& Connection()
{
  static const boost::shared_ptr<FuzzHttpConnection> connection = boost::make_shared<FuzzHttpConnection>();
  return *connection;
}

} // namespace HttpRequestFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace HttpRequestFuzzerDetail;
  using kxdadivor::HttpRequestParser;
  if (size == 0)
    return 0;
  const std::size_t piece = 1 + data[0] % 17;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);

  FuzzHttpConnection& connection = Connection();
  const std::pair<uint32_t, std::size_t> whole = connection.Read(input, input.size() ? input.size() : 1);
  const kxdadivor::HttpRequest request = connection.Request();
  const std::pair<uint32_t, std::size_t> split = connection.Read(input, piece);
  Check(whole.first == split.first);
  const kxdadivor::HttpRequest& again = connection.Request();
  Check(request.method == again.method && request.uri == again.uri && request.headers.size() == again.headers.size());
  if (whole.first != 2)
    Check(whole.second == split.second);

  Check(again.method.size() <= HttpRequestParser::MaxMethodLength);
  Check(again.uri.size() <= HttpRequestParser::MaxUriLength);
  Check(again.headers.size() <= HttpRequestParser::MaxHeaderCount);
  Check(again.http_version_major >= 0 && again.http_version_major <= HttpRequestParser::MaxVersionNumber);
  Check(again.http_version_minor >= 0 && again.http_version_minor <= HttpRequestParser::MaxVersionNumber);
  for (const kxdadivor::HttpHeader& header : again.headers)
    Check(header.name.size() + header.value.size() <= HttpRequestParser::MaxHeaderFieldLength);
  if (split.first == 1)
    connection.Answer();
  return 0;
}
