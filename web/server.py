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
import http.server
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
