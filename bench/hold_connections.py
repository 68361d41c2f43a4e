#!/usr/bin/env python3
"""Holds connections open against an HTTP server while probing its /health, and prints the probes'
latency. Bounded: at most --idle connections that send nothing plus --half-open-per-s new ones a
second that send a request's first lines and then one more header line a second without ending it,
for --seconds; one /health probe every 50 ms on a new connection, each given up after 2 s (counted
as 2,000 ms). A held connection that the server closes is opened again after 100 ms, as a
determined peer would. The holder runs in a process of its own: reopening thousands of connections
stalls its event loop for seconds, which probes on the same loop would count as the server's delay.
Prints one line:
    p50_ms p99_ms max_ms probes unanswered idle_open_at_end half_open_open_at_end"""
import argparse
import asyncio
import multiprocessing
import time

PROBE_EVERY = 0.05
PROBE_LIMIT = 2.0


async def hold_idle(host, port, stop, open_now):
    while not stop.is_set():
        try:
            reader, writer = await asyncio.wait_for(asyncio.open_connection(host, port), PROBE_LIMIT)
        except (OSError, asyncio.TimeoutError):
            await asyncio.sleep(0.1)
            continue
        open_now[0] += 1
        try:
            closed = asyncio.ensure_future(reader.read(1))
            await asyncio.wait([closed, asyncio.ensure_future(stop.wait())], return_when=asyncio.FIRST_COMPLETED)
            closed.cancel()
        finally:
            open_now[0] -= 1
            writer.close()
        if not stop.is_set():
            await asyncio.sleep(0.1)


async def hold_half_open(host, port, stop, open_now):
    try:
        reader, writer = await asyncio.wait_for(asyncio.open_connection(host, port), PROBE_LIMIT)
    except (OSError, asyncio.TimeoutError):
        return
    open_now[0] += 1
    try:
        writer.write(b"GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n")
        n = 0
        while not stop.is_set():
            await writer.drain()
            try:
                if await asyncio.wait_for(reader.read(1), 1.0) == b"":
                    return  # closed by the server
            except asyncio.TimeoutError:
                pass
            n += 1
            writer.write(b"X-Wait-%d: 1\r\n" % n)
    except OSError:
        pass
    finally:
        open_now[0] -= 1
        writer.close()


async def probe(host, port):
    start = time.monotonic()
    try:
        async def exchange():
            reader, writer = await asyncio.open_connection(host, port)
            try:
                writer.write(b"GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")
                await writer.drain()
                answer = await reader.read()
            finally:
                writer.close()
            return answer.startswith(b"HTTP/1.1 200 ") and answer.endswith(b'{"status":"ok"}')
        ok = await asyncio.wait_for(exchange(), PROBE_LIMIT)
    except (OSError, asyncio.TimeoutError):
        ok = False
    return (time.monotonic() - start) * 1000 if ok else None


async def hold(args, ready, stop_flag, counts):
    stop = asyncio.Event()
    idle_open, half_open = [0], [0]
    tasks = [asyncio.ensure_future(hold_idle(args.host, args.port, stop, idle_open)) for _ in range(args.idle)]
    for _ in range(50):  # up to 5 s for the idle connections to be open
        if idle_open[0] >= args.idle:
            break
        await asyncio.sleep(0.1)
    ready.set()
    half = []
    next_half = time.monotonic()
    while not stop_flag.is_set():
        now = time.monotonic()
        while next_half <= now:
            half += [asyncio.ensure_future(hold_half_open(args.host, args.port, stop, half_open))
                     for _ in range(args.half_open_per_s)]
            next_half += 1.0
        await asyncio.sleep(0.05)
    counts.put((idle_open[0], half_open[0]))
    stop.set()
    await asyncio.gather(*tasks, *half, return_exceptions=True)


def holder(args, ready, stop_flag, counts):
    asyncio.run(hold(args, ready, stop_flag, counts))


async def probe_for(args):
    probes = []
    begin = time.monotonic()
    while time.monotonic() - begin < args.seconds:
        probes.append(asyncio.ensure_future(probe(args.host, args.port)))
        await asyncio.sleep(PROBE_EVERY)
    return await asyncio.gather(*probes)


def main(args):
    ready, stop_flag, counts = multiprocessing.Event(), multiprocessing.Event(), multiprocessing.Queue()
    held = multiprocessing.Process(target=holder, args=(args, ready, stop_flag, counts))
    held.start()
    ready.wait(10)
    times = asyncio.run(probe_for(args))
    stop_flag.set()
    at_end = counts.get(timeout=30)
    held.join(30)
    if held.is_alive():
        held.terminate()
    unanswered = sum(t is None for t in times)
    ms = sorted(PROBE_LIMIT * 1000 if t is None else t for t in times)
    pick = lambda q: ms[min(len(ms) - 1, int(q * len(ms)))]
    print(f"{pick(0.5):.1f} {pick(0.99):.1f} {ms[-1]:.1f} {len(ms)} {unanswered} {at_end[0]} {at_end[1]}")


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--idle", type=int, default=10000)
    parser.add_argument("--half-open-per-s", type=int, default=100)
    main(parser.parse_args())
