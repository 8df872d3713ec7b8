#pragma once
#include <QWebEngineUrlSchemeHandler>
#include <memory>

#include "context/assets/asset_table.h"

namespace corvexa::shell::qt {

// The application's own origin: corvexa://app/...
inline constexpr const char* kScheme = "corvexa";
inline constexpr const char* kHost = "app";

// Must run before the application object exists.
void register_app_scheme();

// Serves the page's requests from the embedded asset table.
class AssetSchemeHandler : public QWebEngineUrlSchemeHandler {
  public:
    explicit AssetSchemeHandler(std::shared_ptr<const assets::AssetTable> table, QObject* parent)
        : QWebEngineUrlSchemeHandler(parent), table_(std::move(table)) {}
    void requestStarted(QWebEngineUrlRequestJob* job) override;

  private:
    std::shared_ptr<const assets::AssetTable> table_;
};

}  // namespace corvexa::shell::qt
