#include "shell/qt/asset_scheme.h"

#include <QBuffer>
#include <QUrl>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace corvexa::shell::qt {

void register_app_scheme() {
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // A stable origin keeps local storage across runs; CORS lets the page load its module
    // script; secure lets the page use the clipboard.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void AssetSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    const QUrl url = job->requestUrl();
    if (url.host() != kHost) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The raw (still percent-encoded) path: the serving rule decodes it itself.
    const QByteArray path = url.path(QUrl::FullyEncoded).toUtf8();
    auto served = assets::serve_asset(*table_, std::string_view(path.constData(), path.size()));
    if (!served) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto* buffer = new QBuffer(job);
    buffer->setData(reinterpret_cast<const char*>(served->body.data()),
                    static_cast<qsizetype>(served->body.size()));
    buffer->open(QIODevice::ReadOnly);
    job->reply(QByteArray(served->content_type.data(), served->content_type.size()), buffer);
}

}  // namespace corvexa::shell::qt
