#!/usr/bin/env python3
"""Serves a folder of static files on 127.0.0.1, as the page needs it:

    web/server.py [--directory DIR] [--no-isolation-headers] [PORT]

PORT 0 (the default) takes a free port; the address is printed on a line as http.server prints
it. Every response says that the page is cross-origin isolated (Cross-Origin-Opener-Policy and
Cross-Origin-Embedder-Policy, with Cross-Origin-Resource-Policy for the files themselves), as
SharedArrayBuffer needs; --no-isolation-headers serves the folder as a plain static host does,
without them (the page's service worker then adds them). Every response is to be revalidated,
so that a rebuilt page is seen at the next load.
"""

import argparse
import functools
import gzip
import http.server
import os
import sys

ISOLATION_HEADERS = {
    'Cross-Origin-Opener-Policy': 'same-origin',
    'Cross-Origin-Embedder-Policy': 'require-corp',
    'Cross-Origin-Resource-Policy': 'same-origin',
}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        '.wasm': 'application/wasm',
        '.js': 'text/javascript',
        '.mjs': 'text/javascript',
        '.json': 'application/json',
        '.css': 'text/css',
        '.html': 'text/html',
        '.txt': 'text/plain',
    }
    isolation = True
    # Each response at once, not held back until the browser acknowledges the one before: with
    # the headers and the body in separate writes, that wait is some tens of milliseconds.
    disable_nagle_algorithm = True
    # One connection for many requests, as a browser keeps it with a web host.
    protocol_version = 'HTTP/1.1'

    # Text and WebAssembly go compressed (gzip) to a browser that takes it, as a web host sends
    # them: a program is then a quarter of its size on the way.
    compressed = {'.wasm', '.tar', '.js', '.mjs', '.json', '.css', '.html', '.txt', '.cpp', '.h'}
    cache = {}

    def do_GET(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split('?')[0].endswith('/'):
            path = os.path.join(path, 'index.html')
        if (os.path.splitext(path)[1] not in self.compressed or not os.path.isfile(path)
                or 'gzip' not in self.headers.get('Accept-Encoding', '')):
            # Folders, missing files and the rest as the standard handler serves them.
            super().do_GET()
            return
        status = os.stat(path)
        key = (path, status.st_mtime_ns, status.st_size)
        body = self.cache.get(key)
        if body is None:
            # A file compressed beforehand (file.gz, no older than the file) is sent as it is.
            try:
                precompressed = os.stat(path + '.gz')
            except FileNotFoundError:
                precompressed = None
            if precompressed is not None and precompressed.st_mtime_ns >= status.st_mtime_ns:
                with open(path + '.gz', 'rb') as file:
                    body = file.read()
            else:
                with open(path, 'rb') as file:
                    body = gzip.compress(file.read(), compresslevel=6)
            self.cache[key] = body
        self.send_response(200)
        self.send_header('Content-Type', self.guess_type(path))
        self.send_header('Content-Encoding', 'gzip')
        self.send_header('Content-Length', str(len(body)))
        self.send_header('Last-Modified', self.date_time_string(status.st_mtime))
        self.end_headers()
        self.wfile.write(body)

    def end_headers(self):
        if self.isolation:
            for name, value in ISOLATION_HEADERS.items():
                self.send_header(name, value)
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('port', nargs='?', type=int, default=0)
    parser.add_argument('--directory', default='.')
    parser.add_argument('--no-isolation-headers', dest='isolation', action='store_false')
    arguments = parser.parse_args()

    handler = functools.partial(type('SiteHandler', (Handler,), {'isolation': arguments.isolation}),
                                directory=arguments.directory)
    with http.server.ThreadingHTTPServer(('127.0.0.1', arguments.port), handler) as server:
        host, port = server.server_address[:2]
        print(f'Serving HTTP on {host} port {port} (http://{host}:{port}/) ...', flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            print('\nKeyboard interrupt received, exiting.')
            sys.exit(0)


if __name__ == '__main__':
    main()
