#include "platform/linux/mpris/art_picture.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>

#include "base/os_error.h"
#include "base/percent_decode.h"

namespace corvexa::platform {

namespace {

// Enough to tell the reader that a picture is too large; it reads no further than that.
constexpr std::size_t kFetchLimit = 4u * 1024u * 1024u + 1u;
constexpr auto kFailedUrlPause = std::chrono::seconds(60);

// Accepts both the standard and the URL-safe alphabet, and skips padding and whitespace wherever
// they appear. Example: "TWE=" takes T=19 and W=22, which give 77. Adding E=4 gives 97, and the 2
// bits left over are dropped. Any other character fails the whole decode.
bool base64_decode(std::string_view in, std::vector<std::uint8_t>& out) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+' || c == '-') return 62;
        if (c == '/' || c == '_') return 63;
        return -1;
    };
    std::uint32_t acc = 0;
    int bits = 0;
    for (char c : in) {
        if (c == '=' || c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        int v = value(c);
        if (v < 0) return false;
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
        }
    }
    return true;
}

class MemoryStream final : public PictureStream {
  public:
    MemoryStream(std::vector<std::uint8_t> bytes, std::optional<std::string> type,
                 std::optional<std::uint64_t> size)
        : bytes_(std::move(bytes)),
          type_(std::move(type)),
          size_(size ? size : std::optional<std::uint64_t>(bytes_.size())) {}
    std::optional<std::uint64_t> size() override { return size_; }
    std::optional<std::string> content_type() override { return type_; }
    Result<std::vector<std::uint8_t>> read(std::size_t max) override {
        // Past the end, n is 0 and the result is empty, which marks the end of the stream.
        std::size_t n = std::min(max, bytes_.size() - pos_);
        std::vector<std::uint8_t> out(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_),
                                      bytes_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
        pos_ += n;
        return out;
    }

  private:
    std::vector<std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    std::optional<std::string> type_;
    std::optional<std::uint64_t> size_;
};

class FileStream final : public PictureStream {
  public:
    FileStream(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    // The stream owns the descriptor that FilePicture opened.
    ~FileStream() override { ::close(fd_); }
    std::optional<std::uint64_t> size() override { return size_; }
    std::optional<std::string> content_type() override { return std::nullopt; }
    Result<std::vector<std::uint8_t>> read(std::size_t max) override {
        std::vector<std::uint8_t> out(max);
        ssize_t n;
        do {
            n = ::read(fd_, out.data(), max);
        } while (n < 0 && errno == EINTR);
        if (n < 0) return make_error(last_os_error_text());
        // A result of 0 bytes is end of file. The size reported is the one fstat gave when the
        // file was opened.
        out.resize(static_cast<std::size_t>(n));
        return out;
    }

  private:
    int fd_;
    std::uint64_t size_;
};

class FilePicture final : public PictureSource {
  public:
    explicit FilePicture(std::string path) : path_(std::move(path)) {}
    Result<std::unique_ptr<PictureStream>> open() override {
        // O_NONBLOCK keeps the open itself from waiting for a FIFO's writer, so the fstat check
        // below can reject it.
        int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) return make_error(last_os_error_text());
        struct stat st{};
        // Only regular files: a FIFO or a device would block or never end.
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return make_error(os_error_text(EINVAL));
        }
        return std::unique_ptr<PictureStream>(
            std::make_unique<FileStream>(fd, static_cast<std::uint64_t>(st.st_size)));
    }

  private:
    std::string path_;
};

class DataPicture final : public PictureSource {
  public:
    explicit DataPicture(std::string url) : url_(std::move(url)) {}
    Result<std::unique_ptr<PictureStream>> open() override {
        auto comma = url_.find(',');
        if (comma == std::string::npos) return make_error("not a data address");
        // The head starts after the five characters of "data:", which art_picture checked.
        // Example: "data:image/png;base64,TWE=" gives the type "image/png" and base64 decoding.
        std::string_view head(url_.data() + 5, comma - 5);
        std::string_view body(url_.data() + comma + 1, url_.size() - comma - 1);
        bool base64 = head.ends_with(";base64");
        std::string_view type = head.substr(0, head.find(';'));
        std::vector<std::uint8_t> bytes;
        if (base64) {
            if (!base64_decode(percent_decode(body), bytes)) return make_error("invalid base64");
        } else {
            std::string text = percent_decode(body);
            bytes.assign(text.begin(), text.end());
        }
        std::optional<std::string> content_type;
        if (!type.empty()) content_type = std::string(type);
        return std::unique_ptr<PictureStream>(
            std::make_unique<MemoryStream>(std::move(bytes), content_type, std::nullopt));
    }

  private:
    std::string url_;
};

std::mutex& failed_mu() {
    static std::mutex mu;
    return mu;
}
std::map<std::string, std::chrono::steady_clock::time_point>& failed_urls() {
    // Never destroyed, so it stays valid for any call up to exit.
    static auto* m = new std::map<std::string, std::chrono::steady_clock::time_point>();
    return *m;
}

void remember_failure(const std::string& url) {
    std::lock_guard lock(failed_mu());
    auto& m = failed_urls();
    // Clears all entries at once rather than evicting old ones. With 65 entries, the next failure
    // empties the map and then adds itself.
    if (m.size() > 64) m.clear();
    m[url] = std::chrono::steady_clock::now();
}

bool recently_failed(const std::string& url) {
    std::lock_guard lock(failed_mu());
    auto& m = failed_urls();
    auto it = m.find(url);
    if (it == m.end()) return false;
    // Within 60 s of the failure the address is refused. After that its entry is erased and it may
    // be tried again.
    if (std::chrono::steady_clock::now() - it->second < kFailedUrlPause) return true;
    m.erase(it);
    return false;
}

struct Fetch {
    std::vector<std::uint8_t> body;
    bool over_limit = false;
};

std::size_t on_body(char* data, std::size_t size, std::size_t n, void* user) {
    auto* f = static_cast<Fetch*>(user);
    std::size_t bytes = size * n;
    // body never grows beyond kFetchLimit. Example: with 4194304 bytes held and a 16384-byte
    // chunk, room is 1, so one byte is kept and the transfer ends with over_limit set.
    std::size_t room = kFetchLimit - f->body.size();
    if (bytes > room) {
        f->body.insert(f->body.end(), data, data + room);
        f->over_limit = true;
        // curl reports this as CURLE_WRITE_ERROR, and over_limit tells it apart from other write
        // errors.
        return 0;  // stops the transfer
    }
    f->body.insert(f->body.end(), data, data + bytes);
    return bytes;
}

class HttpPicture final : public PictureSource {
  public:
    explicit HttpPicture(std::string url) : url_(std::move(url)) {}
    Result<std::unique_ptr<PictureStream>> open() override {
        if (recently_failed(url_)) return make_error("address failed recently");
        static std::once_flag init;
        // curl_global_init runs once per process, before the first easy handle is made.
        std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        CURL* curl = curl_easy_init();
        if (!curl) return make_error("curl unavailable");
        Fetch fetch;
        curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
        // Only web addresses, also after redirects: a player's address must not make us
        // speak other protocols or read files.
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 1500L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 3000L);
        // Keeps curl from using signals for its timeouts, so fetches can run on any thread.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        // An HTTP status of 400 or above counts as a failed transfer.
        curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &fetch);
        CURLcode rc = curl_easy_perform(curl);
        std::optional<std::string> type;
        std::optional<std::uint64_t> size;
        // A transfer cut at the limit still counts as read, so its headers are kept for the
        // reader.
        if (rc == CURLE_OK || (rc == CURLE_WRITE_ERROR && fetch.over_limit)) {
            char* ct = nullptr;
            if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &ct) == CURLE_OK && ct)
                type = std::string(ct);
            curl_off_t length = -1;
            if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
                length >= 0)
                size = static_cast<std::uint64_t>(length);
        }
        curl_easy_cleanup(curl);
        if (rc != CURLE_OK && !(rc == CURLE_WRITE_ERROR && fetch.over_limit)) {
            remember_failure(url_);
            return make_error(curl_easy_strerror(rc));
        }
        // The reported size is raised to at least the limit, so the reader sees the cover as too
        // large even when the server gave no length, or a smaller one.
        if (fetch.over_limit && (!size || *size < kFetchLimit)) size = kFetchLimit;
        // A cover the reader will refuse for its size is remembered like a failed transfer:
        // it would be refused again at every snapshot.
        if (fetch.over_limit || fetch.body.size() >= kFetchLimit || (size && *size >= kFetchLimit))
            remember_failure(url_);
        return std::unique_ptr<PictureStream>(
            std::make_unique<MemoryStream>(std::move(fetch.body), type, size));
    }

  private:
    std::string url_;
};

bool has_scheme(const std::string& url, std::string_view scheme) {
    // Case-insensitive prefix test. scheme must be given in lower case.
    if (url.size() < scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
}

}  // namespace

std::string file_url_path(const std::string& url) {
    if (!has_scheme(url, "file://")) return {};
    std::string_view rest(url);
    rest.remove_prefix(7);
    auto slash = rest.find('/');
    if (slash == std::string_view::npos) return {};
    std::string_view host = rest.substr(0, slash);
    if (!host.empty() && host != "localhost") return {};
    std::string_view path = rest.substr(slash);
    // Query and fragment are cut off before decoding, so an escaped %3F stays part of the path.
    path = path.substr(0, path.find_first_of("?#"));
    std::string decoded = percent_decode(path);
    // A path holding NUL could not be passed to open as a whole, so it is refused.
    if (decoded.find('\0') != std::string::npos) return {};
    return decoded;
}

std::shared_ptr<PictureSource> art_picture(const std::string& url) {
    if (has_scheme(url, "file://")) {
        std::string path = file_url_path(url);
        if (path.empty()) return nullptr;
        return std::make_shared<FilePicture>(std::move(path));
    }
    if (has_scheme(url, "data:")) return std::make_shared<DataPicture>(url);
    if (has_scheme(url, "http://") || has_scheme(url, "https://"))
        return std::make_shared<HttpPicture>(url);
    return nullptr;
}

}  // namespace corvexa::platform
