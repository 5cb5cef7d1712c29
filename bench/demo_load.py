#!/usr/bin/env python3
"""Load on the demo back-end: N concurrent clients, each signed in with its own session, send
signed requests (profile, figures, a page of notices, a page of orders) over keep-alive
connections for a bounded time against a server on loopback. Runs twice on the same server,
one client alone and then N together, and prints for each requests/s, the error count, p50/p99
latency and the server's CPU time per request (user + system, from /proc), with the ratio of
the two CPU figures. On a machine shared with other work, CPU per request is the figure to
trust; requests/s depends on what else runs.

  bench/demo_load.py [--clients 50] [--seconds 10] [--server build/tools/demo-backend/merivo-demo-backend]
  bench/demo_load.py --port 8080 --password PW [--pid PID]   # a server that is already running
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


def cpu_seconds(pid):
    """User + system CPU time the process has used so far, or None when it cannot be read."""
    if not pid:
        return None
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return None
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def run_phase(port, password, clients, seconds, pid):
    """Runs `clients` clients for `seconds`; returns (requests, errors, elapsed, latencies, cpu)."""
    results = multiprocessing.Queue()
    ready = multiprocessing.Barrier(clients + 1)
    go = multiprocessing.Event()
    deadline = multiprocessing.Value("d", 0.0)
    workers = [multiprocessing.Process(target=client, args=(port, password, ready, go, deadline, results))
               for _ in range(clients)]
    for w in workers:
        w.start()
    try:
        ready.wait(timeout=60)
    except threading.BrokenBarrierError:
        pass
    cpu_before = cpu_seconds(pid)  # every client signed in: sign-ins are not counted
    began = time.monotonic()
    deadline.value = began + seconds
    go.set()
    latencies, errors, ended = [], 0, began
    try:
        for _ in workers:
            lat, err, problem, end = results.get(timeout=seconds + 60)
            latencies += lat
            errors += err
            ended = max(ended, end)
            if problem:
                print(problem, file=sys.stderr)
    finally:
        cpu_after = cpu_seconds(pid)
        for w in workers:
            w.join(timeout=10)
            if w.is_alive():
                w.terminate()
    cpu = None if cpu_before is None or cpu_after is None else cpu_after - cpu_before
    return len(latencies), errors, ended - began, sorted(latencies), cpu


def report(label, clients, phase):
    requests, errors, elapsed, latencies, cpu = phase
    cpu_per_request = cpu / requests * 1000 if cpu is not None and requests else None
    print("%-5s clients %3d, %.1f s: %d requests, %.0f requests/s, %d errors, p50 %.1f ms, p99 %.1f ms, "
          "server CPU %s ms/request"
          % (label, clients, elapsed, requests, requests / elapsed if elapsed else 0.0, errors,
             percentile(latencies, 50) * 1000, percentile(latencies, 99) * 1000,
             "%.3f" % cpu_per_request if cpu_per_request is not None else "?"))
    return cpu_per_request


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--clients", type=int, default=50)
    parser.add_argument("--seconds", type=float, default=10.0, help="length of each of the two runs")
    parser.add_argument("--server", default=os.path.join(here, "..", "build", "tools", "demo-backend",
                                                         "merivo-demo-backend"))
    parser.add_argument("--port", type=int, help="use a server already running on 127.0.0.1:PORT")
    parser.add_argument("--pid", type=int, help="process id of that server, for its CPU time")
    parser.add_argument("--password", default="bench-pw", help="the demo seller's password")
    args = parser.parse_args()
    if not 1 <= args.clients <= 1000 or not 0 < args.seconds <= 600:
        raise SystemExit("clients 1…1000, seconds up to 600")

    server = None
    with tempfile.TemporaryDirectory() as data_dir:
        if args.port:
            port, pid = args.port, args.pid
        else:
            server, port = start_server(args.server, args.password, data_dir)
            pid = server.pid
        try:
            alone = run_phase(port, args.password, 1, args.seconds, pid)
            loaded = run_phase(port, args.password, args.clients, args.seconds, pid)
        finally:
            if server:
                server.terminate()
                server.wait(timeout=10)
    cpu_alone = report("alone", 1, alone)
    cpu_loaded = report("load", args.clients, loaded)
    if cpu_alone and cpu_loaded is not None:
        print("server CPU per request under load / alone: %.2f" % (cpu_loaded / cpu_alone))
    return 1 if alone[1] or loaded[1] else 0


if __name__ == "__main__":
    sys.exit(main())
