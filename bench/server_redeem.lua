-- wrk script: each request redeems a different coupon. Thread k takes codes k, k+T, k+2T, ... of
-- CODES_FILE (T = WRK_THREADS), so no two requests share a code. A thread that has sent its last
-- code stops, so that wrk's time ends with the coupons and a rate over it counts only redemptions
-- that could succeed (a list that wrapped around measured answers of used coupons as well).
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
  if index > #codes then
    -- wrk needs a request from every call; this one (a used code) ends the thread's run.
    wrk.thread:stop()
    return wrk.format("GET", "/verifyCoupon?coupon=" .. codes[id], headers)
  end
  local code = codes[index]
  index = index + step
  return wrk.format("GET", "/verifyCoupon?coupon=" .. code, headers)
end
