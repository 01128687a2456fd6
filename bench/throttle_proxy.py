#!/usr/bin/env python3
"""Loopback TCP proxy that paces the server-to-client bytes of every accepted
connection to a fixed rate.

The web server's own rate limit works per request and lets the first second of
each request through unthrottled, so short range requests never feel it. This
proxy limits each connection instead, whatever the requests on it.

Usage: throttle_proxy.py --listen PORT --target PORT --rate BYTES_PER_S
Prints "ready PORT" on stdout once it accepts connections.
"""

import argparse
import asyncio
import signal
import sys
import time

CHUNK = 32 * 1024


class Bucket:
    """Token bucket that starts empty, so a new connection gets no head start,
    and holds at most one chunk, so an idle connection cannot save up credit."""

    def __init__(self, rate):
        self.rate = float(rate)
        self.tokens = 0.0
        self.last = time.monotonic()

    async def take(self, n):
        now = time.monotonic()
        self.tokens = min(float(CHUNK), self.tokens + (now - self.last) * self.rate)
        self.last = now
        if self.tokens < n:
            await asyncio.sleep((n - self.tokens) / self.rate)
            now = time.monotonic()
            self.tokens += (now - self.last) * self.rate
            self.last = now
        self.tokens -= n


async def pump(reader, writer, bucket, half_close):
    try:
        while True:
            data = await reader.read(CHUNK)
            if not data:
                break
            if bucket is not None:
                await bucket.take(len(data))
            writer.write(data)
            await writer.drain()
    except (ConnectionError, asyncio.CancelledError):
        pass
    finally:
        try:
            # A client that is done sending may still be reading its reply.
            if half_close and writer.can_write_eof():
                writer.write_eof()
            else:
                writer.close()
        except Exception:
            pass


async def handle(client_r, client_w, target_port, rate):
    try:
        server_r, server_w = await asyncio.open_connection("127.0.0.1", target_port)
    except OSError:
        client_w.close()
        return
    up = asyncio.ensure_future(pump(client_r, server_w, None, True))
    down = asyncio.ensure_future(pump(server_r, client_w, Bucket(rate), False))
    # The server's side ends the pair: it closes once the client has gone.
    await down
    up.cancel()
    for w in (client_w, server_w):
        w.close()


async def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--listen", type=int, required=True)
    ap.add_argument("--target", type=int, required=True)
    ap.add_argument("--rate", type=float, required=True, help="bytes per second per connection")
    args = ap.parse_args()

    server = await asyncio.start_server(
        lambda r, w: handle(r, w, args.target, args.rate), "127.0.0.1", args.listen)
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
