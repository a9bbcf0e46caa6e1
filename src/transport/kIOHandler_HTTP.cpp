/*
 * An HTTP transport handler that sends each message as a POST and keeps the answer body and status
 * code for the caller. The constructor copies the URL and credentials from the connection once.
 * Each Write first applies time-outs, credentials and headers through PrepareRequest, then posts.
 * It either stores a successful result or passes the failure to RecordFailure, which sets a custom
 * error. Headers set through SetParameter persist across writes, while the piecewise read methods
 * return nothing or throw.
 */
#include "transport/kIOHandler_HTTP.h"

#include <stdexcept>

#include "runtime/Text.h"

namespace {

// Any 2xx code counts as success, so a zero code or a redirect does not.
bool IsSuccess(int32_t aCode) {
  return aCode >= 200 && aCode <= 299;
}

// An explicit URL wins. Otherwise address "host" with port 8080 gives "host:8080", and a port of 0
// or less leaves the address alone.
std::string UrlOf(const kConnection& aConnection) {
  if (!aConnection.fURL.empty()) return aConnection.fURL;
  if (aConnection.fPort > 0) return aConnection.fAddress + ":" + std::to_string(aConnection.fPort);
  return aConnection.fAddress;
}

}  // namespace

kIOHandler_HTTP::kIOHandler_HTTP(const kConnection* aConnection, const std::string& aDirectory,
                                 const std::string& aFileName)
    : kIOHandler(aConnection, aDirectory, aFileName) {
  // With a null connection the URL and credentials keep their default values.
  if (aConnection) {
    fURL = UrlOf(*aConnection);
    fAuthType = aConnection->fAuthType;
    fUser = aConnection->fUser;
    fPassword = aConnection->fPassword;
  }
}

kIOHandler_HTTP::~kIOHandler_HTTP() = default;

bool kIOHandler_HTTP::Connect() {
  kIOHandler::Connect();
  Debug(let_info, "URL=" + fURL);
  return true;
}

bool kIOHandler_HTTP::Disconnect() {
  fHttpClient.Reset();
  return true;
}

void kIOHandler_HTTP::ClearBuffers() {}

// The answer must be complete within the connect and read time-outs together.
void kIOHandler_HTTP::PrepareRequest() {
  fHttpClient.SetConnectTimeoutMs(fConnectTimeout);
  // Example: a connect time-out of 5000 and a read time-out of 30000 give a transfer limit of
  // 35000 ms, while a read time-out of 0 or less passes 0. Widening to int64_t keeps the sum from
  // overflowing int32_t.
  fHttpClient.SetTransferTimeoutMs(fReadTimeout > 0 ? int64_t{fConnectTimeout} + fReadTimeout : 0);
  fHttpClient.SetCredentials(fAuthType, fUser, fPassword);
  // Working on a copy adds the default Content-Type and Expect header per request without piling
  // them up in fCustomHeaders.
  CurlSession::Headers headers = fCustomHeaders;
  bool hasContentType = false;
  // A Content-Type set through SetParameter, in any letter case, replaces the default.
  for (const auto& header : headers) hasContentType = hasContentType || EqualsIgnoreCaseAscii(header.first, "Content-Type");
  if (!hasContentType) headers.emplace_back("Content-Type", fContentType);
  // An empty Expect value stops curl from sending Expect: 100-continue and waiting for an interim
  // answer before the body.
  headers.emplace_back("Expect", "");
  fHttpClient.SetHeaders(headers);
}

bool kIOHandler_HTTP::Write(const std::string& aMessage) {
  WriteTextLog(let_info, "Write [" + std::to_string(aMessage.size()) + "]", aMessage);
  PrepareRequest();
  const CurlSession::Result result = fHttpClient.Post(fURL, aMessage);
  // Only a finished transfer with a 2xx code replaces fResponse and fResponseCode.
  if (result.transferred && IsSuccess(result.statusCode)) {
    fResponse = result.body;
    fResponseCode = result.statusCode;
  } else {
    RecordFailure(result);
  }
  WriteTextLog(let_info, "Read", "ResponseCode:" + std::to_string(fResponseCode) + "\r\n" + fResponse);
  // The result is read from fResponseCode after either branch, so it reflects what RecordFailure
  // stored.
  return IsSuccess(fResponseCode);
}

// An HTTP error status is recorded with its code and text; a failure without one
// (no answer, a time-out, a broken transfer) with kNoStatus.
void kIOHandler_HTTP::RecordFailure(const CurlSession::Result& aResult) {
  // A transferred failure reports the server's status line, and any other failure reports the
  // client's error text.
  const std::string message = aResult.transferred ? aResult.statusLine : aResult.error;
  WriteTextLog(let_error, "Post Error", message);
  fResponse = aResult.body;
  // A 2xx code on an incomplete transfer also falls to kNoStatus.
  if (aResult.statusCode != 0 && !IsSuccess(aResult.statusCode)) {
    fResponseCode = aResult.statusCode;
    const std::string text = DecodeError(fResponseCode);
    SetCustomError(fResponseCode, message + " " + text);
    WriteTextLog(let_error, "Post Error", std::to_string(fResponseCode) + " " + text);
  } else {
    fResponseCode = kNoStatus;
    SetCustomError(kNoStatus, message);
  }
}

// The whole answer arrives with the post, so there is nothing left to read piecewise.
std::string kIOHandler_HTTP::ReadUpTo(std::string_view) {
  return {};
}

std::string kIOHandler_HTTP::ReadChars(int32_t) {
  return {};
}

std::string kIOHandler_HTTP::ReadAll() {
  throw std::runtime_error("ReadAll Unsupported");
}

// Names match case-insensitively, so setting "content-type" after "Content-Type" overwrites the
// value instead of adding a second header.
void kIOHandler_HTTP::SetParameter(const std::string& aName, const std::string& aValue) {
  for (auto& header : fCustomHeaders) {
    if (EqualsIgnoreCaseAscii(header.first, aName)) {
      header.second = aValue;
      return;
    }
  }
  fCustomHeaders.emplace_back(aName, aValue);
}

std::string kIOHandler_HTTP::DecodeError(int32_t aErrorCode) {
  struct Status {
    int32_t code;
    const char* text;
  };
  static constexpr Status kStatusTexts[] = {
      {100, "Continue"}, {101, "Switching Protocol"}, {102, "Processing (WebDAV)"},
      {200, "OK"}, {201, "Created"}, {202, "Accepted"}, {203, "Non-Authoritative Information"},
      {204, "No Content"}, {205, "Reset Content"}, {206, "Partial Content"}, {207, "Multi-Status (WebDAV)"},
      {208, "Already Reported (WebDAV)"}, {226, "IM Used (HTTP Delta encoding)"},
      {300, "Multiple Choice"}, {301, "Moved Permanently"}, {302, "Found"}, {303, "See Other"},
      {304, "Not Modified"}, {305, "Use Proxy "}, {306, "unused"}, {307, "Temporary Redirect"},
      {308, "Permanent Redirect"},
      {400, "Bad Request"}, {401, "Unauthorized"}, {402, "Payment Required"}, {403, "Forbidden"},
      {404, "Not Found"}, {405, "Method Not Allowed"}, {406, "Not Acceptable"},
      {407, "Proxy Authentication Required"}, {408, "Request Timeout"}, {409, "Conflict"}, {410, "Gone"},
      {411, "Length Required"}, {412, "Precondition Failed"}, {413, "Payload Too Large"},
      {414, "URI Too Long"}, {415, "Unsupported Media Type"}, {416, "Requested Range Not Satisfiable"},
      {417, "Expectation Failed"}, {418, "I'm a teapot"}, {421, "Misdirected Request"},
      {422, "Unprocessable Entity (WebDAV)"}, {423, "Locked (WebDAV)"}, {424, "Failed Dependency (WebDAV)"},
      {426, "Upgrade Required"}, {428, "Precondition Required"}, {429, "Too Many Requests"},
      {431, "Request Header Fields Too Large"}, {451, "Unavailable For Legal Reasons"},
      {500, "Internal Server Error"}, {501, "Not Implemented"}, {502, "Bad Gateway"},
      {503, "Service Unavailable"}, {504, "Gateway Timeout"}, {505, "HTTP Version Not Supported"},
      {506, "Variant Also Negotiates"}, {507, "Insufficient Storage"}, {508, "Loop Detected (WebDAV)"},
      {510, "Not Extended"}, {511, "Network Authentication Required"}};
  // This is a linear search over the table, and a code absent from it gives "Unknown".
  for (const Status& status : kStatusTexts) {
    if (status.code == aErrorCode) return status.text;
  }
  return "Unknown";
}
