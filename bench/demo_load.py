#!/usr/bin/env python3
"""Load on the demo back-end: N concurrent clients, each signed in with its own session, send
signed requests (profile, figures, a page of notices, a page of orders) over keep-alive
connections for a bounded time against a server on loopback. Prints requests/s, the error
count and p50/p99 latency.

  bench/demo_load.py [--clients 50] [--seconds 10] [--server build/tools/demo-backend/merivo-demo-backend]
  bench/demo_load.py --port 8080 --password PW   # a server that is already running
"""
import argparse
import hashlib
import http.client
import json
import multiprocessing
import os
import re
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

SELLER = "merivo_demo"
REQUESTS = [
    ("userinfo", {}),
    ("stat", {}),
    ("contents", {"page_num": "1", "page_size": "20"}),
    ("orders", {"page": "1", "per_num": "10", "status": "0"}),
]


def md5_upper(text):
    return hashlib.md5(text.encode("utf-8")).hexdigest().upper()


def joined(fields):
    return "".join(k + fields[k] for k in sorted(fields))


def send(conn, c, params, token=None):
    """One request in the app's form; returns the decoded reply (raises on HTTP trouble)."""
    if token is None:
        sign = md5_upper(joined(dict(params, c=c)))
        body = params
    else:
        body = dict(params, token=token)
        sign = md5_upper(token + joined(dict(body, c=c)) + token)
    conn.request("POST", "/wsapi.php?c=%s&sign=%s" % (c, sign), urllib.parse.urlencode(body),
                 {"Content-Type": "application/x-www-form-urlencoded"})
    reply = conn.getresponse()
    data = reply.read()
    if reply.status != 200:
        raise RuntimeError("HTTP %d" % reply.status)
    return json.loads(data)


def client(port, password, ready, go, deadline, results):
    latencies, errors = [], 0
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    try:
        token = send(conn, "login", {"username": SELLER, "password": password, "device": "bench"})["data"]["token"]
    except Exception as e:  # noqa: BLE001 - a failed sign-in is this client's only error
        ready.abort()
        results.put(([], 1, "sign-in: %s" % e, time.monotonic()))
        return
    ready.wait()  # every client signed in: the clock runs from here
    go.wait()
    deadline = deadline.value
    i = 0
    while time.monotonic() < deadline:
        c, params = REQUESTS[i % len(REQUESTS)]
        i += 1
        start = time.perf_counter()
        try:
            if send(conn, c, params, token).get("code") != 0:
                errors += 1
        except Exception:  # noqa: BLE001 - counted, and the connection is made afresh
            errors += 1
            conn.close()
            conn = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
        latencies.append(time.perf_counter() - start)
    conn.close()
    results.put((latencies, errors, None, time.monotonic()))


def percentile(sorted_values, p):
    if not sorted_values:
        return float("nan")
    return sorted_values[min(len(sorted_values) - 1, int(round(p / 100.0 * (len(sorted_values) - 1))))]


def start_server(path, password, data_dir):
    server = subprocess.Popen([path, "--port", "0", "--data-dir", data_dir, "--seller-password", password],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    for line in server.stdout:
        m = re.match(r"listening on (\d+)", line)
        if m:
            return server, int(m.group(1))
    raise SystemExit("the demo back-end did not start")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--clients", type=int, default=50)
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--server", default=os.path.join(here, "..", "build", "tools", "demo-backend",
                                                         "merivo-demo-backend"))
    parser.add_argument("--port", type=int, help="use a server already running on 127.0.0.1:PORT")
    parser.add_argument("--password", default="bench-pw", help="the demo seller's password")
    args = parser.parse_args()
    if not 1 <= args.clients <= 1000 or not 0 < args.seconds <= 600:
        raise SystemExit("clients 1…1000, seconds up to 600")

    server = None
    with tempfile.TemporaryDirectory() as data_dir:
        if args.port:
            port = args.port
        else:
            server, port = start_server(args.server, args.password, data_dir)
        try:
            results = multiprocessing.Queue()
            ready = multiprocessing.Barrier(args.clients + 1)
            go = multiprocessing.Event()
            deadline = multiprocessing.Value("d", 0.0)
            workers = [multiprocessing.Process(target=client, args=(port, args.password, ready, go, deadline, results))
                       for _ in range(args.clients)]
            for w in workers:
                w.start()
            try:
                ready.wait(timeout=60)
            except threading.BrokenBarrierError:
                pass
            began = time.monotonic()
            deadline.value = began + args.seconds
            go.set()
            latencies, errors, ended = [], 0, began
            for _ in workers:
                lat, err, problem, end = results.get(timeout=args.seconds + 60)
                latencies += lat
                errors += err
                ended = max(ended, end)
                if problem:
                    print(problem, file=sys.stderr)
            elapsed = ended - began
            for w in workers:
                w.join()
        finally:
            if server:
                server.terminate()
                server.wait(timeout=10)
    latencies.sort()
    print("clients %d, %.1f s: %d requests, %.0f requests/s, %d errors, p50 %.1f ms, p99 %.1f ms"
          % (args.clients, elapsed, len(latencies), len(latencies) / elapsed, errors,
             percentile(latencies, 50) * 1000, percentile(latencies, 99) * 1000))
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
