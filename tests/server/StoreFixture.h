// One fixture for both coupon stores: each test of a suite built on it runs once on a fresh SQLite
// file and once on a fresh PostgreSQL database (skipped, with the reason, when PostgreSQL cannot be
// started here). Open() may be called several times: each store is another connection (pool) to the
// same database, as separate server processes have.
#pragma once
#include <gtest/gtest.h>

#include "OpenCouponStore.h"
#include "PgCluster.h"
#include "ServerTestSupport.h"

namespace zorblast::server::test {

class BothStores : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (GetParam() == "postgresql") {
      ZORBLAST_REQUIRE_POSTGRES(cluster);
      spec_ = cluster->NewDatabase();
    } else {
      spec_ = dir_ / "coupons.db";
    }
  }
  std::unique_ptr<CouponStore> Open(int poolSize = 8) {
    StoreOptions options;
    options.poolSize = poolSize;
    std::string error;
    auto store = OpenCouponStore(spec_, options, &error);
    if (!store) ADD_FAILURE() << error;
    return store;
  }
  const std::string& spec() const { return spec_; }

  TempDir dir_;
  std::string spec_;
};

inline std::string StoreName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

#define ZORBLAST_ON_BOTH_STORES(Suite) \
  INSTANTIATE_TEST_SUITE_P(Stores, Suite, ::testing::Values("sqlite", "postgresql"), StoreName)

}  // namespace zorblast::server::test
