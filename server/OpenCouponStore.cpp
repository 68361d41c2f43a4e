#include "OpenCouponStore.h"

#include <filesystem>

#include "PgCouponStore.h"
#include "PgScoreStore.h"
#include "SqliteCouponStore.h"
#include "SqliteScoreStore.h"

namespace zorblast::server {

std::string DescribeStore(const std::string& spec) {
  if (!IsPostgresUri(spec)) return spec;
  // postgresql://user:secret@host/db -> postgresql://user:***@host/db
  const auto scheme = spec.find("://") + 3;
  const auto at = spec.find('@', scheme);
  const auto colon = spec.find(':', scheme);
  if (at == std::string::npos || colon == std::string::npos || colon > at) return spec;
  return spec.substr(0, colon + 1) + "***" + spec.substr(at);
}

std::unique_ptr<CouponStore> OpenCouponStore(const std::string& spec, const StoreOptions& options, std::string* error) {
  std::string why;
  if (IsPostgresUri(spec)) {
    PgOptions pg;
    pg.poolSize = options.poolSize;
    auto store = PgCouponStore::Open(spec, pg, &why);
    if (!store && error) *error = DescribeStore(spec) + ": " + why;
    return store;
  }
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(spec).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  auto store = SqliteCouponStore::Open(spec, &why);
  if (!store && error) *error = why;  // already names the file
  return store;
}

std::unique_ptr<ScoreStore> OpenScoreStore(const std::string& spec, const StoreOptions& options, std::string* error) {
  std::string why;
  std::unique_ptr<ScoreStore> store;
  if (IsPostgresUri(spec)) store = PgScoreStore::Open(spec, options.poolSize, &why);
  else store = SqliteScoreStore::Open(spec, &why);
  if (!store && error) *error = IsPostgresUri(spec) ? DescribeStore(spec) + ": " + why : why;
  return store;
}

}  // namespace zorblast::server
