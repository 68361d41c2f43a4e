// Where checked scores live: the replays already boarded (by the hash of their bytes, so that one
// run counts once), each player's name, and each player's best per board ("all", or a UTC day
// "YYYY-MM-DD" for the daily challenge). Kept in the coupons' database, whose schema the coupon
// store brings up to date when it opens; the score store is opened after it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zorblast::server {

inline constexpr char kAllTimeBoard[] = "all";

struct ScoreRecord {
  std::string replayHash;   // hex SHA-256 of the replay's bytes
  std::string install;
  std::string name;
  int64_t score = 0;        // as the server replayed it
  uint64_t seed = 0;
  std::string dataVersion;
  std::string day;          // the daily board it also counts on; empty: none
  int64_t at = 0;           // seconds since 1970 UTC
};

struct Standing {
  // Duplicate: these bytes were boarded before (by whoever sent them first); nothing changed.
  enum class Outcome { Recorded, Duplicate, Failed };
  Outcome outcome = Outcome::Failed;
  int64_t score = 0;  // the replay's score, as first boarded
  int64_t best = 0;   // its player's best on the all-time board
  int64_t rank = 0;   // that best's rank there (1 + the players with a higher best)
};

struct BoardEntry {
  int64_t rank = 0;
  std::string name;
  int64_t score = 0;
};

struct Board {
  bool ok = false;  // false: the store could not answer
  std::vector<BoardEntry> top;
  std::optional<BoardEntry> caller;  // the install asked about, when it is on the board
};

class ScoreStore {
 public:
  virtual ~ScoreStore() = default;

  // The standing of a replay boarded before, so that a repeat costs no replay; nullopt when these
  // bytes are new (or the store cannot tell: Record decides then).
  virtual std::optional<Standing> Find(const std::string& replayHash) = 0;
  // Boards a checked replay once: a second record of the same hash is a Duplicate, also when two
  // arrive at once. Raises the player's best on the all-time board and on `day`'s, and keeps the
  // name they sent last.
  virtual Standing Record(const ScoreRecord& record) = 0;
  // The best `limit` players of `board` (higher score first, the earlier of equal ones first; equal
  // scores share a rank) and the entry of `install`.
  virtual Board Top(const std::string& board, int limit, const std::string& install) = 0;
  // A secret of this database from which the daily seeds are derived: made once, shared by every
  // instance on the database, never sent.
  virtual std::string DailyKey() = 0;
};

}  // namespace zorblast::server
