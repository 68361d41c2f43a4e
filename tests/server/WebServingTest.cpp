// The web build served beside the API (--web): what each file is sent as, how browsers may cache it,
// compression, the isolation headers, the methods, and paths sent to reach what is not to be served.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <brotli/decode.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cctype>
#include <cerrno>
#include <map>
#include <random>

#include "ContentEncoding.h"
#include "ServerTestSupport.h"
#include "TestCertificate.h"
#include "WebPath.h"
#include "WebRoot.h"

namespace zorblast::server::test {
namespace {

namespace fs = std::filesystem;

struct Reply {
  int status = 0;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  std::string raw;
  std::string Header(const std::string& name) const {
    const auto it = headers.find(name);
    return it == headers.end() ? "" : it->second;
  }
};

Reply Parse(const std::string& raw) {
  Reply reply;
  reply.raw = raw;
  const size_t end = raw.find("\r\n\r\n");
  if (raw.rfind("HTTP/1.1 ", 0) != 0 || end == std::string::npos) return reply;
  reply.status = std::stoi(raw.substr(9, 3));
  for (size_t at = raw.find("\r\n") + 2; at < end;) {
    const size_t next = raw.find("\r\n", at);
    const std::string line = raw.substr(at, next - at);
    const size_t colon = line.find(':');
    std::string name = line.substr(0, colon);
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    reply.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
    at = next + 2;
  }
  reply.body = raw.substr(end + 4);
  return reply;
}

std::string Inflate(const std::string& packed) {
  z_stream z{};
  inflateInit2(&z, 15 + 16);
  std::string out;
  char buffer[65536];
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = uInt(packed.size());
  int result = Z_OK;
  while (result == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    result = inflate(&z, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - z.avail_out);
  }
  inflateEnd(&z);
  return result == Z_STREAM_END ? out : "not gzip";
}

std::string Unbrotli(const std::string& packed) {
  std::string out(64 << 20, '\0');
  size_t size = out.size();
  if (BrotliDecoderDecompress(packed.size(), reinterpret_cast<const uint8_t*>(packed.data()), &size,
                              reinterpret_cast<uint8_t*>(out.data())) != BROTLI_DECODER_RESULT_SUCCESS)
    return "not brotli";
  out.resize(size);
  return out;
}

constexpr const char* kSecret = "SECRET-7f1c";

// A web build's folder with a file of each kind, beside things that must not be served: a hidden file,
// files outside the folder reached by links, a FIFO, a folder without an index.
struct WebFolder {
  TempDir outside;
  TempDir site;
  std::string page = "<!doctype html><title>Zorblast</title>" + std::string(4000, ' ') + "<canvas></canvas>";
  std::string script;
  std::string noise;  // incompressible, larger than one write

  WebFolder() {
    for (int i = 0; i < 2000; ++i) script += "function f" + std::to_string(i) + "(){return " + std::to_string(i) + ";}\n";
    std::mt19937 random(7);
    for (int i = 0; i < (3 << 20); ++i) noise += char(random());
    WriteFile(site / "index.html", page);
    WriteFile(site / "zorblast.3f9a1c2e.js", script);
    WriteFile(site / "zorblast.3f9a1c2e.wasm", script);
    WriteFile(site / "zorblast.3f9a1c2e.data", script);
    WriteFile(site / "level.bin", script);
    WriteFile(site / "style.css", script);
    WriteFile(site / "info.json", R"({"a":1})");
    WriteFile(site / "logo.svg", "<svg xmlns='http://www.w3.org/2000/svg'/>");
    WriteFile(site / "icon.ico", "ico");
    WriteFile(site / "sprite.png", noise);
    WriteFile(site / "README", "plain");
    WriteFile(site / ".secret", kSecret);
    fs::create_directories(site / "sub");
    fs::create_directories(site / "folder");
    WriteFile(site / "sub/.env", kSecret);
    WriteFile(site / "sub/page.html", page);
    WriteFile(outside / "outside.txt", kSecret);
    fs::create_symlink(outside / "outside.txt", site / "escape.txt");
    fs::create_symlink(outside.path, site / "out");
    fs::create_symlink("../" + outside.path.filename().string() + "/outside.txt", site / "sub/up.txt");
    fs::create_symlink("index.html", site / "inner.html");
    mkfifo((site / "pipe.js").c_str(), 0644);
  }
};

struct WebServing : ::testing::Test {
  WebFolder folder;
  RunningService service{[this] {
    ServiceOptions options;
    options.webRoot = folder.site.path.string();
    return options;
  }()};

  Reply Ask(const std::string& method, const std::string& target, const std::string& headers = "") {
    return Parse(RawExchange(service.port(), method + " " + target + " HTTP/1.1\r\nHost: x\r\n" + headers +
                                                 "Connection: close\r\n\r\n"));
  }
};

TEST_F(WebServing, EachKindOfFileIsSentAsWhatItIs) {
  const struct {
    const char* path;
    const char* type;
  } cases[] = {
      {"/", "text/html; charset=utf-8"},
      {"/index.html", "text/html; charset=utf-8"},
      {"/sub/page.html", "text/html; charset=utf-8"},
      {"/zorblast.3f9a1c2e.js", "text/javascript; charset=utf-8"},
      {"/zorblast.3f9a1c2e.wasm", "application/wasm"},
      {"/zorblast.3f9a1c2e.data", "application/octet-stream"},
      {"/level.bin", "application/octet-stream"},
      {"/style.css", "text/css; charset=utf-8"},
      {"/info.json", "application/json"},
      {"/logo.svg", "image/svg+xml"},
      {"/icon.ico", "image/x-icon"},
      {"/sprite.png", "image/png"},
      {"/README", "application/octet-stream"},
  };
  for (const auto& c : cases) {
    const Reply r = Ask("GET", c.path);
    EXPECT_EQ(r.status, 200) << c.path;
    EXPECT_EQ(r.Header("content-type"), c.type) << c.path;
    EXPECT_EQ(r.Header("x-content-type-options"), "nosniff") << c.path;
    EXPECT_EQ(r.Header("content-encoding"), "") << c.path << ": nothing asked for compression";
  }
  // Streamed whole and unchanged, larger than any one write.
  const Reply big = Ask("GET", "/sprite.png");
  EXPECT_EQ(big.Header("content-length"), std::to_string(folder.noise.size()));
  EXPECT_TRUE(big.body == folder.noise) << big.body.size() << " bytes";
  EXPECT_EQ(Ask("GET", "/").body, folder.page);
}

TEST_F(WebServing, HashedNamesAreKeptForAYearAndTheOthersRevalidated) {
  const struct {
    const char* path;
    const char* cache;
  } cases[] = {
      {"/", "no-cache"},
      {"/index.html", "no-cache"},
      {"/level.bin", "no-cache"},
      {"/zorblast.3f9a1c2e.js", "public, max-age=31536000, immutable"},
      {"/zorblast.3f9a1c2e.wasm", "public, max-age=31536000, immutable"},
      {"/zorblast.3f9a1c2e.data", "public, max-age=31536000, immutable"},
  };
  for (const auto& c : cases) {
    const Reply r = Ask("GET", c.path);
    EXPECT_EQ(r.Header("cache-control"), c.cache) << c.path;
    EXPECT_NE(r.Header("etag"), "") << c.path;
    EXPECT_NE(r.Header("last-modified"), "") << c.path;
  }
}

TEST(WebNames, AContentHashIsAPartOfEightHexDigitsOrMore) {
  const struct {
    const char* name;
    bool hashed;
  } cases[] = {
      {"zorblast.3f9a1c2e.wasm", true}, {"data-0d41e7b29c.bin", true}, {"app_DEADBEEF.js", true},
      {"3f9a1c2e.js", true},           {"index.html", false},          {"zorblast.wasm", false},
      {"app.3f9a1c2.js", false},       {"app.3f9a1c2x.js", false},     {"zorblast-2027.js", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsHashedName(c.name), c.hashed) << c.name;
}

TEST_F(WebServing, AnUnchangedFileIsAnswered304AndAChangedOneAgain) {
  const Reply first = Ask("GET", "/index.html");
  const std::string etag = first.Header("etag"), modified = first.Header("last-modified");
  ASSERT_FALSE(etag.empty());
  const struct {
    std::string headers;
    int status;
  } cases[] = {
      {"If-None-Match: " + etag + "\r\n", 304},
      {"If-None-Match: W/" + etag + "\r\n", 304},
      {"If-None-Match: \"other\", " + etag + "\r\n", 304},
      {"If-None-Match: *\r\n", 304},
      {"If-None-Match: \"other\"\r\n", 200},
      {"If-Modified-Since: " + modified + "\r\n", 304},
      {"If-Modified-Since: Thu, 01 Jan 1970 00:00:00 GMT\r\n", 200},
      {"If-Modified-Since: not a date\r\n", 200},
      // A tag that does not match wins over a date that would.
      {"If-None-Match: \"other\"\r\nIf-Modified-Since: " + modified + "\r\n", 200},
  };
  for (const auto& c : cases) {
    const Reply r = Ask("GET", "/index.html", c.headers);
    EXPECT_EQ(r.status, c.status) << c.headers;
    if (c.status == 304) {
      EXPECT_EQ(r.body, "") << c.headers;
      // A length here would be taken for the file's by a cache that updates its stored headers.
      EXPECT_EQ(r.Header("content-length"), "") << c.headers;
      EXPECT_EQ(r.Header("etag"), etag) << c.headers;
      EXPECT_EQ(r.Header("cache-control"), "no-cache") << c.headers;
    } else {
      EXPECT_EQ(r.body, folder.page) << c.headers;
    }
  }
  // A rebuild writes the file again: the old tag no longer matches.
  WriteFile(folder.site / "index.html", folder.page + "<!-- v2 -->");
  const Reply changed = Ask("GET", "/index.html", "If-None-Match: " + etag + "\r\n");
  EXPECT_EQ(changed.status, 200);
  EXPECT_NE(changed.Header("etag"), etag);
  EXPECT_EQ(changed.body, folder.page + "<!-- v2 -->");
}

TEST_F(WebServing, CompressionFollowsAcceptEncoding) {
  const struct {
    const char* path;
    const char* accept;
    const char* encoding;
  } cases[] = {
      {"/zorblast.3f9a1c2e.js", "gzip", "gzip"},
      {"/zorblast.3f9a1c2e.js", "br", "br"},
      {"/zorblast.3f9a1c2e.js", "gzip, deflate, br", "br"},
      {"/zorblast.3f9a1c2e.js", "br;q=0, gzip", "gzip"},
      {"/zorblast.3f9a1c2e.js", "gzip;q=1, br;q=0.5", "gzip"},
      {"/zorblast.3f9a1c2e.js", "gzip;q=0.5, br;q=0.8", "br"},
      {"/zorblast.3f9a1c2e.js", "*", "br"},
      {"/zorblast.3f9a1c2e.js", "*, br;q=0", "gzip"},
      {"/zorblast.3f9a1c2e.js", "gzip;q=0", ""},
      {"/zorblast.3f9a1c2e.js", "identity", ""},
      {"/zorblast.3f9a1c2e.wasm", "gzip", "gzip"},
      {"/zorblast.3f9a1c2e.data", "br", "br"},
      {"/index.html", "gzip", "gzip"},
      {"/sprite.png", "gzip, br", ""},  // compressed already
      {"/info.json", "gzip, br", ""},   // too small to shrink
  };
  for (const auto& c : cases) {
    const fs::path file = folder.site.path / (c.path + 1);
    const std::string plain = ReadFile(file.string());
    // Twice: compressed on the first request, from the kept copy on the second.
    for (int round = 0; round < 2; ++round) {
      const Reply r = Ask("GET", c.path, std::string("Accept-Encoding: ") + c.accept + "\r\n");
      ASSERT_EQ(r.status, 200) << c.path << " " << c.accept;
      EXPECT_EQ(r.Header("content-encoding"), c.encoding) << c.path << " " << c.accept;
      const std::string encoding = c.encoding;
      const std::string body = encoding == "gzip" ? Inflate(r.body) : encoding == "br" ? Unbrotli(r.body) : r.body;
      EXPECT_TRUE(body == plain) << c.path << " " << c.accept << ": " << body.substr(0, 40);
      if (!encoding.empty()) {
        EXPECT_LT(r.body.size(), plain.size()) << c.path;
      }
    }
  }
  EXPECT_EQ(Ask("GET", "/zorblast.3f9a1c2e.js").Header("vary"), "Accept-Encoding");
  // Each representation has its own tag, so that a cache never hands gzip to a client that asked for brotli.
  const std::string gzipTag = Ask("GET", "/index.html", "Accept-Encoding: gzip\r\n").Header("etag");
  const std::string plainTag = Ask("GET", "/index.html").Header("etag");
  EXPECT_NE(gzipTag, plainTag);
  // Weak for a compressed copy, whose bytes depend on the compressor; strong for the file's own bytes.
  EXPECT_EQ(gzipTag.rfind("W/\"", 0), 0u) << gzipTag;
  EXPECT_EQ(plainTag.rfind("\"", 0), 0u) << plainTag;
  EXPECT_EQ(Ask("GET", "/index.html", "Accept-Encoding: gzip\r\nIf-None-Match: " + gzipTag + "\r\n").status, 304);
  EXPECT_EQ(Ask("GET", "/index.html", "If-None-Match: " + gzipTag + "\r\n").status, 200);
}

TEST_F(WebServing, APrecompressedCopyIsSentUnlessItIsOlderThanTheFile) {
  // Marked copies, so that the answer shows which one was sent.
  const std::string js = folder.site / "zorblast.3f9a1c2e.js";
  const auto gz = Compress(ContentEncoding::kGzip, "precompressed gzip");
  const auto br = Compress(ContentEncoding::kBrotli, "precompressed brotli");
  ASSERT_TRUE(gz && br);
  WriteFile(js + ".gz", *gz);
  WriteFile(js + ".br", *br);
  const auto now = fs::last_write_time(js);
  fs::last_write_time(js + ".gz", now);
  fs::last_write_time(js + ".br", now + std::chrono::seconds(1));
  Reply r = Ask("GET", "/zorblast.3f9a1c2e.js", "Accept-Encoding: gzip\r\n");
  EXPECT_EQ(r.Header("content-encoding"), "gzip");
  EXPECT_EQ(Inflate(r.body), "precompressed gzip");
  r = Ask("GET", "/zorblast.3f9a1c2e.js", "Accept-Encoding: gzip, br\r\n");
  EXPECT_EQ(r.Header("content-encoding"), "br");
  EXPECT_EQ(Unbrotli(r.body), "precompressed brotli");
  // Left behind by an earlier build: the file itself is compressed instead.
  fs::last_write_time(js + ".br", now - std::chrono::seconds(5));
  r = Ask("GET", "/zorblast.3f9a1c2e.js", "Accept-Encoding: br\r\n");
  EXPECT_EQ(r.Header("content-encoding"), "br");
  EXPECT_TRUE(Unbrotli(r.body) == folder.script);
}

TEST_F(WebServing, EveryAnswerOfTheFolderIsCrossOriginIsolated) {
  const std::string etag = Ask("GET", "/").Header("etag");
  const struct {
    const char* method;
    const char* path;
    std::string headers;
    int status;
  } cases[] = {
      {"GET", "/", "", 200},
      {"GET", "/zorblast.3f9a1c2e.wasm", "Accept-Encoding: br\r\n", 200},
      {"GET", "/sprite.png", "", 200},
      {"GET", "/", "If-None-Match: " + etag + "\r\n", 304},
      {"HEAD", "/index.html", "", 200},
      {"GET", "/missing.js", "", 404},
      {"POST", "/index.html", "Content-Length: 0\r\n", 405},
  };
  for (const auto& c : cases) {
    const Reply r = Ask(c.method, c.path, c.headers);
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.path;
    EXPECT_EQ(r.Header("cross-origin-opener-policy"), "same-origin") << c.method << " " << c.path;
    EXPECT_EQ(r.Header("cross-origin-embedder-policy"), "require-corp") << c.method << " " << c.path;
    EXPECT_EQ(r.Header("cross-origin-resource-policy"), "same-origin") << c.method << " " << c.path;
  }
}

TEST_F(WebServing, OnlyGetAndHeadAreServedAndTheApiIsUnchanged) {
  for (const char* method : {"POST", "PUT", "DELETE", "PATCH", "OPTIONS", "TRACE"}) {
    const Reply r = Ask(method, "/index.html", "Content-Length: 0\r\n");
    EXPECT_EQ(r.status, 405) << method;
    EXPECT_EQ(r.Header("allow"), "GET, HEAD") << method;
    EXPECT_EQ(r.body.find("<canvas>"), std::string::npos) << method;
  }
  // HEAD: the headers GET would send, the length of its body, and no body.
  for (const std::string accept : {"", "Accept-Encoding: gzip\r\n"}) {
    const Reply get = Ask("GET", "/zorblast.3f9a1c2e.js", accept), head = Ask("HEAD", "/zorblast.3f9a1c2e.js", accept);
    EXPECT_EQ(head.status, 200) << accept;
    EXPECT_EQ(head.body, "") << accept;
    EXPECT_EQ(head.Header("content-length"), std::to_string(get.body.size())) << accept;
    EXPECT_EQ(head.Header("etag"), get.Header("etag")) << accept;
    EXPECT_EQ(head.Header("content-encoding"), get.Header("content-encoding")) << accept;
  }
  // The API answers as without a folder: its paths are never looked up in it.
  WriteFile(folder.site / "health", "a file");
  EXPECT_EQ(Ask("GET", "/health").body, R"({"status":"ok"})");
  EXPECT_EQ(Ask("HEAD", "/health").status, 404);
  EXPECT_EQ(Ask("POST", "/config", "Content-Length: 0\r\n").status, 404);
  const Reply config = Ask("GET", "/config?wave_ver=0", std::string("User-Agent: ") + kConfigAgent + "\r\n");
  EXPECT_EQ(config.status, 200);
  EXPECT_EQ(config.Header("content-type"), "application/json");
  EXPECT_EQ(config.Header("cross-origin-opener-policy"), "");
  EXPECT_EQ(service.Verify("NO-SUCH-CODE"), R"({"result":"invalid"})");
}

TEST_F(WebServing, PathsThatReachOutsideOrHiddenFilesFindNothing) {
  const char* targets[] = {
      "/../outside.txt",
      "/%2e%2e/outside.txt",
      "/%2E%2E%2Foutside.txt",
      "/sub/..%2f..%2foutside.txt",
      "/sub/../../outside.txt",
      "/./index.html",
      "/.secret",
      "/%2esecret",
      "/sub/.env",
      "/sub/%2eenv",
      "/escape.txt",        // a link to a file outside
      "/out/outside.txt",   // a link to a folder outside
      "/sub/up.txt",        // a relative link that climbs out
      "/pipe.js",           // a FIFO: must not hold the server in open()
      "/folder",            // a folder without an index
      "/folder/",
      "//etc/passwd",
      "/sub//page.html",
      "/index.html%00.png",
      "/sub%5c..%5c.secret",
      "/sub\\..\\.secret",
      "/%zz",
      "/%2",
      "/%0aindex.html",
      "/index.html/",
      "/missing.js",
      "/proc/self/environ",
      "http://x/../outside.txt",
      "*",
  };
  for (const char* target : targets) {
    const Reply r = Ask("GET", target);
    EXPECT_TRUE(r.status == 404 || r.status == 400) << target << ": " << r.status;
    EXPECT_EQ(r.raw.find(kSecret), std::string::npos) << target;
    EXPECT_EQ(r.raw.find("<canvas>"), std::string::npos) << target;
  }
  // Too long or too deep, though each segment is harmless.
  std::string deep;
  for (size_t i = 0; i <= kMaxWebSegments; ++i) deep += "/sub";
  for (const std::string& target : {"/" + std::string(kMaxWebPathBytes, 'a'), deep + "/page.html",
                                    "/" + std::string(kMaxWebSegmentBytes + 1, 'a')})
    EXPECT_EQ(Ask("GET", target).status, 404) << target.size();
  // A link inside the folder to a file inside it is served like the file; the server still answers.
  EXPECT_EQ(Ask("GET", "/inner.html").body, folder.page);
  EXPECT_TRUE(HealthAnswers(service.port(), {5, 0}));
}

TEST_F(WebServing, ServedFilesAreLoggedByNameAndOtherPathsByTag) {
  Ask("GET", "/zorblast.3f9a1c2e.js");
  Ask("GET", "/CODE-TYPED-HERE");
  // Bytes past ASCII in a served name are written as escapes, as everywhere in the log.
  WriteFile(folder.site / "caf\xc3\xa9.txt", "menu");
  ASSERT_EQ(Ask("GET", "/caf\xc3\xa9.txt").status, 200);
  service.Stop();
  service.log.Flush();
  const std::string log = ReadFile(service.dir / "access.log");
  EXPECT_NE(log.find(" GET /zorblast.3f9a1c2e.js - 200 " + std::to_string(folder.script.size()) + " "),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("CODE-TYPED-HERE"), std::string::npos) << log;
  EXPECT_NE(log.find(" GET /caf\\xc3\\xa9.txt - 200 4 "), std::string::npos) << log;
  EXPECT_NE(log.find(" GET #"), std::string::npos) << log;
}

TEST(WebServingTls, FilesAreServedWholeOverTls) {
  WebFolder folder;
  TempDir keys;
  ASSERT_TRUE(MakeCertificate(keys / "cert.pem", keys / "key.pem"));
  ServiceOptions options;
  options.webRoot = folder.site.path.string();
  options.certFile = keys / "cert.pem";
  options.keyFile = keys / "key.pem";
  RunningService service(options);
  httplib::SSLClient cli("127.0.0.1", service.port());
  cli.enable_server_certificate_verification(false);
  cli.set_read_timeout(10, 0);
  auto big = cli.Get("/sprite.png");
  ASSERT_TRUE(big);
  EXPECT_EQ(big->status, 200);
  EXPECT_TRUE(big->body == folder.noise) << big->body.size() << " bytes";
  // The client unpacks what it gets.
  auto script = cli.Get("/zorblast.3f9a1c2e.js", {{"Accept-Encoding", "gzip"}});
  ASSERT_TRUE(script);
  EXPECT_EQ(script->get_header_value("Content-Encoding"), "gzip");
  EXPECT_TRUE(script->body == folder.script);
}

// A large file is not sent against one deadline for the whole answer: a peer that stops reading is let
// go once a write stalls for writeSeconds, and one that reads, but too slowly, once the answer has
// taken writeSeconds plus its size at the least rate. Either way the file does not arrive whole.
TEST(WebServingLimits, APeerThatStopsOrCrawlsIsLetGoDuringALargeFile) {
  const struct {
    const char* reader;
    size_t minRate;
    bool reads;
  } cases[] = {
      {"stops reading", 1, false},        // the whole answer's budget is years: only a stall ends it
      {"reads 4 MB/s", 16 << 20, true},   // no write stalls, but the budget is 1 s + 32 MiB at 16 MiB/s
  };
  TempDir site;
  std::string big(32 << 20, '\0');
  std::mt19937 random(3);
  for (char& c : big) c = char(random());
  WriteFile(site / "big.png", big);
  for (const auto& c : cases) {
    ServiceOptions options;
    options.webRoot = site.path.string();
    options.writeSeconds = 1;
    options.minSendBytesPerSecond = c.minRate;
    RunningService service(options);
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const int small = 16 << 10;
    if (!c.reads) setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    timeval timeout{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(service.port()));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_TRUE(SendAll(fd, "GET /big.png HTTP/1.1\r\nHost: x\r\n\r\n"));
    size_t received = 0;
    char buffer[64 << 10];
    // Five seconds of the peer's pace, past both limits, then it reads as fast as it can: whatever the
    // server had not given up on would now arrive whole.
    for (int tick = 0; tick < 500; ++tick) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (!c.reads) continue;
      const ssize_t n = recv(fd, buffer, 40 << 10, MSG_DONTWAIT);
      if (n > 0) received += size_t(n);
    }
    bool ended = false;
    while (!ended) {
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n > 0) received += size_t(n);
      else ended = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
      if (n < 0 && !ended) break;  // a second without a byte and no end
    }
    close(fd);
    EXPECT_TRUE(ended) << c.reader << ": neither sent whole nor ended, " << received << " bytes received";
    EXPECT_LT(received, big.size()) << c.reader;
    EXPECT_TRUE(HealthAnswers(service.port(), {5, 0})) << c.reader;
  }
}

TEST(WebServingBinary, AFolderThatCannotBeServedStopsTheStart) {
  TempDir dir;
  Child server(dir, "server", {"serve", "--port", "0", "--db", dir / "c.db", "--create-db", "--web", dir / "none"});
  EXPECT_EQ(server.Port(), -1);
  EXPECT_EQ(server.Wait(), 1);
  EXPECT_NE(ReadFile(server.err).find("cannot serve the folder " + (dir / "none")), std::string::npos)
      << ReadFile(server.err);
}

}  // namespace
}  // namespace zorblast::server::test
