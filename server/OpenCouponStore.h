// Picks the coupon store from the --db value: a postgresql:// (or postgres://) URI opens the shared
// PostgreSQL store, anything else is an SQLite file, made with its folder when missing.
#pragma once
#include <memory>
#include <string>

#include "CouponStore.h"
#include "ScoreStore.h"

namespace zorblast::server {

struct StoreOptions {
  int poolSize = 8;  // PostgreSQL connections per process
};

// nullptr with *error (naming the database) when it cannot be opened.
std::unique_ptr<CouponStore> OpenCouponStore(const std::string& spec, const StoreOptions& options, std::string* error);

// The checked scores in the same database, opened after its coupon store (which brings the schema up
// to date); nullptr with *error when they cannot be kept there.
std::unique_ptr<ScoreStore> OpenScoreStore(const std::string& spec, const StoreOptions& options, std::string* error);

// The --db value fit for messages: a URI loses its password.
std::string DescribeStore(const std::string& spec);

}  // namespace zorblast::server
