-- wrk script: each request submits a different run (its seed is thread id and count), so that every
-- submission is checked by a worker and none is answered as a duplicate. The body is in the key=value
-- form the replayer double of tests/server reads; with the game's replayer, REPLAY_FILE names a real
-- replay instead, and only the first request of each thread is checked (the others are duplicates).
local next_id = 1

function setup(thread)
  thread:set("id", next_id)
  next_id = next_id + 1
end

function init(args)
  count = 0
  headers = { ["User-Agent"] = "zinkpow", ["Content-Type"] = "application/octet-stream" }
  install = string.rep(string.format("%x", id % 16), 32)
  local file = os.getenv("REPLAY_FILE")
  if file and file ~= "" then
    local f = io.open(file, "rb")
    fixed = f:read("*a")
    f:close()
  end
end

function request()
  count = count + 1
  local body = fixed or string.format("score=%d\nclaimed=%d\nseed=%d\nframes=3600\ndata_version=ab12\n",
                                      count % 500, count % 500, id * 100000000 + count)
  return wrk.format("POST", "/score?install=" .. install .. "&name=Bench" .. id, headers, body)
end
