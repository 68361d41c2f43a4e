-- wrk script: each request redeems a different coupon. Thread k takes codes k, k+T, k+2T, ... of
-- CODES_FILE (T = WRK_THREADS), so no two requests share a code until the list wraps around.
local next_id = 1

function setup(thread)
  thread:set("id", next_id)
  next_id = next_id + 1
end

function init(args)
  codes = {}
  for line in io.lines(os.getenv("CODES_FILE")) do
    codes[#codes + 1] = line
  end
  step = tonumber(os.getenv("WRK_THREADS"))
  index = id
  headers = { ["User-Agent"] = "zinkpow" }
end

function request()
  local code = codes[index]
  index = index + step
  if index > #codes then
    index = id
  end
  return wrk.format("GET", "/verifyCoupon?coupon=" .. code, headers)
end
