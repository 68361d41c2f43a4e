#include "PgCouponStore.h"

#include <libpq-fe.h>
#include <openssl/rand.h>
#include <poll.h>

#include <cstdlib>
#include <cstring>

namespace zorblast::server {
namespace {

// The schema, one step per version; a database is brought from its version to the last one at
// start-up, in one transaction, under an advisory lock so that instances starting together agree.
// Never edit a step that has shipped: add the next one.
const char* const kMigrations[] = {
    // 1: coupons and the log key
    R"sql(
CREATE TABLE coupons(
  code text PRIMARY KEY,
  rubi integer NOT NULL DEFAULT 0,
  coin integer NOT NULL DEFAULT 0,
  costume_id integer NOT NULL DEFAULT 0,
  max_uses integer NOT NULL DEFAULT 1 CHECK (max_uses >= 1),
  expires_at bigint,
  revoked boolean NOT NULL DEFAULT false,
  uses integer NOT NULL DEFAULT 0 CHECK (uses >= 0 AND uses <= max_uses),
  created_at timestamptz NOT NULL DEFAULT now()
);
CREATE TABLE meta(key text PRIMARY KEY, value bytea NOT NULL);
)sql",
    // 2: the install of a coupon's last redemption, so that a repeat from it is answered again
    "ALTER TABLE coupons ADD COLUMN install_id text;",
    // 3: checked scores: the boarded replays, the players' names, their bests
    R"sql(
CREATE TABLE players(install_id text PRIMARY KEY, name text NOT NULL);
CREATE TABLE replays(
  hash text PRIMARY KEY,
  install_id text NOT NULL,
  score bigint NOT NULL,
  seed numeric(20) NOT NULL,
  data_version text NOT NULL,
  day text,
  submitted_at bigint NOT NULL
);
CREATE TABLE bests(
  board text NOT NULL,
  install_id text NOT NULL,
  score bigint NOT NULL,
  reached_at bigint NOT NULL,
  PRIMARY KEY(board, install_id)
);
CREATE INDEX bests_rank ON bests(board, score DESC, reached_at);
)sql",
};
constexpr int kLatest = int(sizeof kMigrations / sizeof kMigrations[0]);
constexpr long long kMigrationLock = 0x7a6f72626c617374;  // any constant shared by every instance

struct Statement {
  const char* name;
  const char* sql;
};
// Every statement that reads or writes coupons, prepared on each connection as it opens.
const Statement kStatements[] = {
    // The one statement that redeems: it counts the use only when every condition holds, so two
    // requests for the last use cannot both pass, whatever process or host sends them.
    {"redeem",
     "UPDATE coupons SET uses = uses + 1, install_id = NULLIF($4::text, '') "
     "WHERE code = $1 AND uses < max_uses AND NOT revoked AND (expires_at IS NULL OR expires_at > $2::bigint) "
     "AND rubi BETWEEN 0 AND $3::integer AND coin BETWEEN 0 AND $3::integer "
     "RETURNING rubi, coin, costume_id"},
    // Why a redemption was refused.
    {"probe",
     "SELECT revoked, expires_at IS NOT NULL AND expires_at <= $2::bigint, uses >= max_uses, "
     "rubi NOT BETWEEN 0 AND $3::integer OR coin NOT BETWEEN 0 AND $3::integer, "
     "coalesce(install_id = NULLIF($4::text, ''), false), rubi, coin, costume_id FROM coupons WHERE code = $1"},
    // Many rows in one statement: one round trip per batch instead of per coupon.
    {"insert",
     "INSERT INTO coupons(code, rubi, coin, costume_id, max_uses, expires_at, revoked) "
     "SELECT * FROM unnest($1::text[], $2::integer[], $3::integer[], $4::integer[], $5::integer[], "
     "$6::bigint[], $7::boolean[])"},
    {"list",
     "SELECT code, rubi, coin, costume_id, max_uses, expires_at, revoked, uses FROM coupons "
     "ORDER BY created_at, code"},
    {"revoke", "UPDATE coupons SET revoked = true WHERE code = $1"},
    {"begin", "BEGIN"},
    {"commit", "COMMIT"},
    {"rollback", "ROLLBACK"},
};
constexpr size_t kInsertBatch = 1000;

// Owns one result.
struct Result {
  PGresult* r;
  explicit Result(PGresult* result) : r(result) {}
  ~Result() { PQclear(r); }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  ExecStatusType status() const { return PQresultStatus(r); }
  bool ok() const { return status() == PGRES_COMMAND_OK || status() == PGRES_TUPLES_OK; }
  std::string text(int row, int col) const { return std::string(PQgetvalue(r, row, col), size_t(PQgetlength(r, row, col))); }
  bool null(int row, int col) const { return PQgetisnull(r, row, col) != 0; }
  int32_t int32(int row, int col) const { return int32_t(std::strtol(PQgetvalue(r, row, col), nullptr, 10)); }
  bool flag(int row, int col) const { return PQgetvalue(r, row, col)[0] == 't'; }
  std::string field(int code) const {
    const char* v = PQresultErrorField(r, code);
    return v ? v : "";
  }
};

std::string Trimmed(const char* message) {
  std::string text = message ? message : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

Result Run(PGconn* conn, const char* name, const std::vector<std::string>& params = {}) {
  std::vector<const char*> values;
  for (const auto& p : params) values.push_back(p.c_str());
  return Result(PQexecPrepared(conn, name, int(values.size()), values.data(), nullptr, nullptr, 0));
}

// One element of a text array literal: quoted, with quotes and backslashes escaped.
void AppendQuoted(std::string& array, const std::string& text) {
  array += '"';
  for (char c : text) {
    if (c == '"' || c == '\\') array += '\\';
    array += c;
  }
  array += '"';
}

// "Key (code)=(X) already exists." names the code that clashed.
std::string ExistingCode(const std::string& detail) {
  const auto start = detail.find(")=(");
  const auto end = detail.rfind(") already exists");
  if (start == std::string::npos || end == std::string::npos || end < start + 3) return "";
  return detail.substr(start + 3, end - start - 3);
}

}  // namespace

bool IsPostgresUri(const std::string& spec) {
  return spec.rfind("postgresql://", 0) == 0 || spec.rfind("postgres://", 0) == 0;
}

int PgCouponStore::SchemaVersion() { return kLatest; }

// A borrowed connection, given back (or dropped when it broke or was left inside a transaction)
// when the scope ends.
class PgCouponStore::Lease {
 public:
  explicit Lease(PgCouponStore& store, std::string* error = nullptr) : store_(store), conn_(store.Acquire(error)) {}
  ~Lease() {
    if (conn_) store_.Release(conn_);
  }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  PGconn* get() const { return conn_; }
  explicit operator bool() const { return conn_ != nullptr; }

 private:
  PgCouponStore& store_;
  PGconn* conn_;
};

PGconn* PgCouponStore::Connect(std::string* error) {
  // Defaults first: a later entry wins, so the URI's own settings override these.
  const char* keys[] = {"connect_timeout", "application_name", "dbname", nullptr};
  const char* values[] = {"3", "zorblast-server", conninfo_.c_str(), nullptr};
  PGconn* conn = PQconnectdbParams(keys, values, 1);
  if (PQstatus(conn) != CONNECTION_OK) {
    if (error) *error = Trimmed(PQerrorMessage(conn));
    PQfinish(conn);
    return nullptr;
  }
  PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);  // a restart's farewell is not news
  for (const Statement& s : kStatements) {
    Result r(PQprepare(conn, s.name, s.sql, 0, nullptr));
    if (!r.ok()) {
      if (error) *error = std::string("cannot prepare ") + s.name + ": " + Trimmed(PQerrorMessage(conn));
      PQfinish(conn);
      return nullptr;
    }
  }
  return conn;
}

PGconn* PgCouponStore::Acquire(std::string* error) {
  std::unique_lock lock(mutex_);
  const auto deadline = std::chrono::steady_clock::now() + options_.acquireTimeout;
  PGconn* conn = nullptr;
  while (!conn) {
    if (!idle_.empty()) {
      conn = idle_.back();
      idle_.pop_back();
    } else if (open_ < options_.poolSize) {
      ++open_;
      break;
    } else if (freed_.wait_until(lock, deadline) == std::cv_status::timeout && idle_.empty()) {
      if (error) *error = "every database connection is busy";
      return nullptr;
    }
  }
  lock.unlock();
  if (conn) {
    // The database says nothing on an idle connection unless it is ending it (a restart, an
    // administrator): anything to read, or a hang-up, and a fresh connection takes its place, so
    // the request does not find out by failing.
    pollfd fd{PQsocket(conn), POLLIN, 0};
    if (poll(&fd, 1, 0) == 0 && PQstatus(conn) == CONNECTION_OK && PQtransactionStatus(conn) == PQTRANS_IDLE)
      return conn;
    PQfinish(conn);
  }
  conn = Connect(error);
  if (!conn) {
    lock.lock();
    --open_;
    freed_.notify_one();
  }
  return conn;
}

void PgCouponStore::Release(PGconn* conn) {
  const bool reusable = PQstatus(conn) == CONNECTION_OK && PQtransactionStatus(conn) == PQTRANS_IDLE;
  if (!reusable) PQfinish(conn);
  std::lock_guard lock(mutex_);
  if (reusable)
    idle_.push_back(conn);
  else
    --open_;
  freed_.notify_one();
}

std::unique_ptr<PgCouponStore> PgCouponStore::Open(const std::string& conninfo, PgOptions options,
                                                   std::string* error) {
  if (options.poolSize < 1) options.poolSize = 1;
  std::unique_ptr<PgCouponStore> store(new PgCouponStore(conninfo, options));
  std::string why;
  PGconn* conn = nullptr;
  {
    // The schema first, on a connection of its own: the prepared statements need the tables.
    const char* keys[] = {"connect_timeout", "application_name", "dbname", nullptr};
    const char* values[] = {"5", "zorblast-server", conninfo.c_str(), nullptr};
    conn = PQconnectdbParams(keys, values, 1);
  }
  const auto fail = [&](const std::string& text) {
    if (error) *error = text;
    PQfinish(conn);
    return nullptr;
  };
  if (PQstatus(conn) != CONNECTION_OK) return fail(Trimmed(PQerrorMessage(conn)));
  PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);  // "relation exists, skipping"
  const auto exec = [&](const char* sql) {
    Result r(PQexec(conn, sql));
    if (!r.ok()) why = Trimmed(PQerrorMessage(conn));
    return r.ok();
  };
  const std::string lock = "SELECT pg_advisory_xact_lock(" + std::to_string(kMigrationLock) + ")";
  if (!exec("BEGIN") || !exec(lock.c_str()) ||
      !exec("CREATE TABLE IF NOT EXISTS schema_version(version integer NOT NULL)"))
    return fail("cannot prepare the schema: " + why);
  int current = 0;
  {
    Result r(PQexec(conn, "SELECT coalesce(max(version), 0) FROM schema_version"));
    if (!r.ok()) return fail("cannot read the schema version: " + Trimmed(PQerrorMessage(conn)));
    current = r.int32(0, 0);
  }
  if (current > kLatest)
    return fail("the database has schema version " + std::to_string(current) + ", newer than this server's " +
                std::to_string(kLatest) + "; run a newer zorblast-server");
  for (int v = current + 1; v <= kLatest; ++v)
    if (!exec(kMigrations[v - 1])) return fail("cannot migrate the schema to version " + std::to_string(v) + ": " + why);
  if (current != kLatest) {
    const std::string set = "DELETE FROM schema_version; INSERT INTO schema_version VALUES(" + std::to_string(kLatest) + ")";
    if (!exec(set.c_str())) return fail("cannot record the schema version: " + why);
  }
  // The key of the log tags: made once per database, so tags stay comparable across restarts and
  // between the instances that share it.
  unsigned char fresh[16];
  if (RAND_bytes(fresh, sizeof fresh) != 1) return fail("no random bytes for the log key");
  {
    const char* value[] = {reinterpret_cast<const char*>(fresh)};
    const int length[] = {int(sizeof fresh)};
    const int binary[] = {1};
    Result r(PQexecParams(conn, "INSERT INTO meta(key, value) VALUES('log_key', $1) ON CONFLICT DO NOTHING", 1,
                          nullptr, value, length, binary, 0));
    if (!r.ok()) return fail("cannot store the log key: " + Trimmed(PQerrorMessage(conn)));
  }
  if (!exec("COMMIT")) return fail("cannot commit the schema: " + why);
  {
    Result r(PQexecParams(conn, "SELECT value FROM meta WHERE key = 'log_key'", 0, nullptr, nullptr, nullptr, nullptr, 1));
    if (!r.ok() || PQntuples(r.r) != 1) return fail("no log key in the database");
    store->logKey_ = r.text(0, 0);
  }
  PQfinish(conn);
  conn = nullptr;
  // One pooled connection now, so that a database that accepts the schema but not the statements
  // stops the start rather than every request.
  PGconn* first = store->Connect(&why);
  if (!first) {
    if (error) *error = why;
    return nullptr;
  }
  store->open_ = 1;
  store->idle_.push_back(first);
  return store;
}

PgCouponStore::~PgCouponStore() {
  for (PGconn* conn : idle_) PQfinish(conn);
}

bool PgCouponStore::Create(const std::vector<Coupon>& coupons, CreateFailure* failure) {
  std::string why;
  Lease lease(*this, &why);
  if (!lease) {
    if (failure) *failure = {why, ""};
    return false;
  }
  PGconn* conn = lease.get();
  const auto fail = [&](const Result& r) {
    std::string code;
    if (r.field(PG_DIAG_SQLSTATE) == "23505") {
      code = ExistingCode(r.field(PG_DIAG_MESSAGE_DETAIL));
      why = code.empty() ? "a coupon with one of these codes exists" : "a coupon with the code " + code + " exists";
    } else {
      why = Trimmed(PQerrorMessage(conn));
    }
    if (failure) *failure = {why, code};
    Run(conn, "rollback");
    return false;
  };
  {
    Result begin = Run(conn, "begin");
    if (!begin.ok()) return fail(begin);
  }
  for (size_t start = 0; start < coupons.size(); start += kInsertBatch) {
    const size_t end = std::min(coupons.size(), start + kInsertBatch);
    std::vector<std::string> arrays(7, "{");
    for (size_t i = start; i < end; ++i) {
      const Coupon& c = coupons[i];
      if (i != start)
        for (auto& a : arrays) a += ',';
      AppendQuoted(arrays[0], c.code);
      arrays[1] += std::to_string(c.rubi);
      arrays[2] += std::to_string(c.coin);
      arrays[3] += std::to_string(c.costumeId);
      arrays[4] += std::to_string(c.maxUses);
      arrays[5] += c.expiresAt ? std::to_string(*c.expiresAt) : "NULL";
      arrays[6] += c.revoked ? "t" : "f";
    }
    for (auto& a : arrays) a += '}';
    Result r = Run(conn, "insert", arrays);
    if (!r.ok()) return fail(r);
  }
  Result commit = Run(conn, "commit");
  if (!commit.ok()) return fail(commit);
  return true;
}

std::vector<Coupon> PgCouponStore::List() {
  std::vector<Coupon> out;
  Lease lease(*this);
  if (!lease) return out;
  Result r = Run(lease.get(), "list");
  if (r.status() != PGRES_TUPLES_OK) return out;
  const int rows = PQntuples(r.r);
  out.reserve(size_t(rows));
  for (int i = 0; i < rows; ++i) {
    Coupon c;
    c.code = r.text(i, 0);
    c.rubi = r.int32(i, 1);
    c.coin = r.int32(i, 2);
    c.costumeId = r.int32(i, 3);
    c.maxUses = r.int32(i, 4);
    if (!r.null(i, 5)) c.expiresAt = std::strtoll(PQgetvalue(r.r, i, 5), nullptr, 10);
    c.revoked = r.flag(i, 6);
    c.uses = r.int32(i, 7);
    out.push_back(std::move(c));
  }
  return out;
}

bool PgCouponStore::Revoke(const std::string& code) {
  Lease lease(*this);
  if (!lease) return false;
  Result r = Run(lease.get(), "revoke", {code});
  return r.ok() && std::strcmp(PQcmdTuples(r.r), "1") == 0;
}

Redemption PgCouponStore::Redeem(const std::string& code, int64_t now, const std::string& install) {
  Redemption result;
  Lease lease(*this);
  if (!lease) {
    result.outcome = Redemption::Outcome::Failed;
    return result;
  }
  const std::vector<std::string> params = {code, std::to_string(now), std::to_string(kMaxCouponAmount), install};
  {
    Result r = Run(lease.get(), "redeem", params);
    if (r.status() != PGRES_TUPLES_OK) {
      result.outcome = Redemption::Outcome::Failed;  // down or broken: saying "invalid" would be a lie
      return result;
    }
    if (PQntuples(r.r) == 1) {
      result.outcome = Redemption::Outcome::Success;
      result.grant.code = code;
      result.grant.rubi = r.int32(0, 0);
      result.grant.coin = r.int32(0, 1);
      result.grant.costumeId = r.int32(0, 2);
      return result;
    }
  }
  Result probe = Run(lease.get(), "probe", params);
  if (probe.status() != PGRES_TUPLES_OK) {
    result.outcome = Redemption::Outcome::Failed;
    return result;
  }
  // Columns: revoked, expired, used up, over the bound, last redeemed by this install, the grants.
  if (PQntuples(probe.r) != 1 || probe.flag(0, 0)) return result;  // unknown or revoked
  if (probe.flag(0, 2) && probe.flag(0, 4)) {
    result.outcome = Redemption::Outcome::Repeat;
    result.grant.code = code;
    result.grant.rubi = probe.int32(0, 5);
    result.grant.coin = probe.int32(0, 6);
    result.grant.costumeId = probe.int32(0, 7);
    return result;
  }
  if (probe.flag(0, 1)) return result;  // expired
  if (probe.flag(0, 3))
    result.outcome = Redemption::Outcome::OverBound;
  else if (probe.flag(0, 2))
    result.outcome = Redemption::Outcome::UsedUp;
  return result;
}

std::string PgCouponStore::LogKey() { return logKey_; }

}  // namespace zorblast::server
