#!/usr/bin/env python3
"""Loopback TCP proxy that paces the server-to-client bytes of every accepted
connection to a fixed rate.

The web server's own rate limit works per request and lets the first second of
each request through unthrottled, so short range requests never feel it. This
proxy limits each connection instead, whatever the requests on it.

With --delay-ms D every byte also reaches the other side D ms after it was
sent, in both directions (a round trip of 2 D), and the first bytes of a new
connection wait one more round trip, as a TCP handshake would make them. The
delay line keeps reading while bytes are in flight, so it costs latency, not
throughput. A rate of 0 means no pacing.

Usage: throttle_proxy.py --listen PORT --target PORT --rate BYTES_PER_S [--delay-ms D]
Prints "ready PORT" on stdout once it accepts connections.
"""

import argparse
import asyncio
import signal
import sys
import time

CHUNK = 32 * 1024
# A read that waits longer than this means the server had sent nothing: the connection was idle.
IDLE_READ = 0.002


class Bucket:
    """Token bucket that starts empty, so a new connection gets no head start.
    Credit builds up only while bytes are waiting to be sent: a connection that
    was idle (nothing came from the server) starts again from empty, but time
    the proxy itself lost to other processes while bytes were waiting is made
    up, up to CATCH_UP seconds, as a real link would not have stopped."""

    CATCH_UP = 0.1

    def __init__(self, rate):
        self.rate = float(rate)
        self.tokens = 0.0
        self.last = time.monotonic()

    async def take(self, n, was_idle=False):
        now = time.monotonic()
        if was_idle:
            self.tokens = 0.0
        else:
            cap = max(float(CHUNK), self.rate * self.CATCH_UP)
            self.tokens = min(cap, self.tokens + (now - self.last) * self.rate)
        self.last = now
        if self.tokens < n:
            await asyncio.sleep((n - self.tokens) / self.rate)
            now = time.monotonic()
            self.tokens += (now - self.last) * self.rate
            self.last = now
        self.tokens -= n


# Most bytes held in one direction's delay line; beyond it the reader waits (back-pressure).
DELAY_LINE_BYTES = 8 * 1024 * 1024


async def pump(reader, writer, bucket, half_close, delay=0.0, first_extra=0.0):
    line = None
    sender = None
    try:
        if delay > 0:
            line = asyncio.Queue()
            room = asyncio.Semaphore(DELAY_LINE_BYTES // CHUNK)
            sender = asyncio.ensure_future(deliver(line, room, writer))
        extra = first_extra
        while True:
            asked = time.monotonic()
            data = await reader.read(CHUNK)
            if not data:
                break
            if bucket is not None:
                # A read that had to wait found the connection idle: no credit from that time.
                await bucket.take(len(data), time.monotonic() - asked > IDLE_READ)
            if line is None:
                writer.write(data)
                await writer.drain()
                continue
            await room.acquire()
            await line.put((time.monotonic() + delay + extra, data))
            extra = 0.0
        if line is not None:
            await line.put((0.0, None))
            await sender
    except (ConnectionError, asyncio.CancelledError):
        if sender is not None:
            sender.cancel()
    finally:
        try:
            # A client that is done sending may still be reading its reply.
            if half_close and writer.can_write_eof():
                writer.write_eof()
            else:
                writer.close()
        except Exception:
            pass


async def deliver(line, room, writer):
    """Writes each piece of the delay line once its time has come."""
    while True:
        due, data = await line.get()
        if data is None:
            return
        wait = due - time.monotonic()
        if wait > 0:
            await asyncio.sleep(wait)
        writer.write(data)
        room.release()
        await writer.drain()


async def handle(client_r, client_w, target_port, rate, delay):
    try:
        server_r, server_w = await asyncio.open_connection("127.0.0.1", target_port)
    except OSError:
        client_w.close()
        return
    up = asyncio.ensure_future(pump(client_r, server_w, None, True, delay, 2 * delay))
    down = asyncio.ensure_future(pump(server_r, client_w, Bucket(rate) if rate > 0 else None, False, delay))
    # The server's side ends the pair: it closes once the client has gone.
    await down
    up.cancel()
    for w in (client_w, server_w):
        w.close()


async def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--listen", type=int, required=True)
    ap.add_argument("--target", type=int, required=True)
    ap.add_argument("--rate", type=float, required=True, help="bytes per second per connection, 0 unpaced")
    ap.add_argument("--delay-ms", type=float, default=0.0, help="one-way delay in ms")
    args = ap.parse_args()

    server = await asyncio.start_server(
        lambda r, w: handle(r, w, args.target, args.rate, args.delay_ms / 1000.0), "127.0.0.1", args.listen)
    stop = asyncio.Event()
    loop = asyncio.get_running_loop()
    for s in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(s, stop.set)
    print("ready", server.sockets[0].getsockname()[1], flush=True)
    async with server:
        await stop.wait()


if __name__ == "__main__":
    asyncio.run(main())
    sys.exit(0)
