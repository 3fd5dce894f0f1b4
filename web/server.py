#!/usr/bin/env python3
"""Serves a folder of static files on 127.0.0.1, as the page needs it:

    web/server.py --directory DIR [--no-isolation-headers] [PORT]

Only the files inside DIR are served: a folder is its index.html or nothing (no listings), and
no path leads out of DIR, through ".." or a link. PORT 0 (the default) takes a free port; the
address is printed on a line as http.server prints it, and a port in use is said so, with
status 1. Every response says that the page is cross-origin isolated
(Cross-Origin-Opener-Policy and Cross-Origin-Embedder-Policy, with Cross-Origin-Resource-Policy
for the files themselves), as SharedArrayBuffer needs; --no-isolation-headers serves the folder
as a plain static host does, without them (the page's service worker then adds them). Every
response is to be revalidated (Cache-Control: no-cache), and a revalidation of a file that has
not changed (If-None-Match, If-Modified-Since) is answered 304 with no body, so that a rebuilt
page is seen at the next load and an unchanged one costs no transfer.
"""

import argparse
import datetime
import email.utils
import errno
import gzip
import http
import http.server
import os
import sys
import urllib.parse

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
    root = None  # the folder served, as a real path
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
        self.answer(with_body=True)

    def do_HEAD(self):
        self.answer(with_body=False)

    def resolve(self):
        """What the request names: ('file', its real path), ('folder', its address with the "/"
        it lacks), or None for nothing inside the folder."""
        address = self.path.split('?', 1)[0].split('#', 1)[0]
        if not address.startswith('/'):
            return None
        parts = urllib.parse.unquote(address, errors='strict').split('/')
        if any(part in ('.', '..') or '\0' in part or '\\' in part for part in parts):
            return None
        path = os.path.join(self.root, *[part for part in parts if part])
        if os.path.isdir(path):
            # A folder is its index.html, or nothing: never a listing.
            index = self.inside(os.path.join(path, 'index.html'))
            if index is None:
                return None
            return ('folder', address + '/') if not address.endswith('/') else ('file', index)
        real = self.inside(path)
        return None if real is None else ('file', real)

    def inside(self, path):
        """The real path of a file, if it is one inside the folder: a link that leads out of it
        is as good as no file."""
        real = os.path.realpath(path)
        if os.path.commonpath([real, self.root]) != self.root or not os.path.isfile(real):
            return None
        return real

    def answer(self, with_body):
        try:
            found = self.resolve()
        except (UnicodeDecodeError, ValueError):
            found = None
        if found is None:
            self.send_error(http.HTTPStatus.NOT_FOUND, 'File not found')
            return
        kind, path = found
        if kind == 'folder':
            # Named without its "/": the page's relative addresses need it.
            self.send_response(http.HTTPStatus.MOVED_PERMANENTLY)
            self.send_header('Location', urllib.parse.quote(path))
            self.send_header('Content-Length', '0')
            self.end_headers()
            return
        status = os.stat(path)
        compressible = os.path.splitext(path)[1] in self.compressed
        encoded = compressible and 'gzip' in self.headers.get('Accept-Encoding', '')
        # One tag for each form of each version of a file: the gzip one is another body.
        tag = f'"{status.st_mtime_ns:x}-{status.st_size:x}{"-gzip" if encoded else ""}"'
        if self.not_modified(tag, status.st_mtime):
            self.send_response(http.HTTPStatus.NOT_MODIFIED)
            self.send_validators(tag, status.st_mtime, compressible)
            self.end_headers()
            return
        body = self.compressed_body(path, status) if encoded else None
        self.send_response(http.HTTPStatus.OK)
        self.send_header('Content-Type', self.guess_type(path))
        if encoded:
            self.send_header('Content-Encoding', 'gzip')
        self.send_header('Content-Length', str(len(body) if encoded else status.st_size))
        self.send_validators(tag, status.st_mtime, compressible)
        self.end_headers()
        if not with_body:
            return
        if encoded:
            self.wfile.write(body)
        else:
            with open(path, 'rb') as file:
                self.copyfile(file, self.wfile)

    def not_modified(self, tag, modified):
        # If-None-Match decides where the browser sends it; If-Modified-Since otherwise.
        matches = self.headers.get('If-None-Match')
        if matches is not None:
            return matches.strip() == '*' or tag in [
                candidate.strip().removeprefix('W/') for candidate in matches.split(',')]
        since = self.headers.get('If-Modified-Since')
        if since is None:
            return False
        try:
            when = email.utils.parsedate_to_datetime(since)
        except (TypeError, ValueError, IndexError, OverflowError):
            return False
        if when is None:
            return False
        if when.tzinfo is None:
            when = when.replace(tzinfo=datetime.timezone.utc)
        return int(modified) <= when.timestamp()

    def send_validators(self, tag, modified, compressible):
        self.send_header('ETag', tag)
        self.send_header('Last-Modified', self.date_time_string(modified))
        if compressible:
            # A cache between keeps the gzip body apart from the plain one.
            self.send_header('Vary', 'Accept-Encoding')

    def compressed_body(self, path, status):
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
        return body

    def send_error(self, code, message=None, explain=None):
        # A file not found as the standard handler sends it, but on a connection that stays
        # open: a browser that asks for a missing file goes on with the next one on it. A request
        # the server cannot read still ends its connection.
        if code != http.HTTPStatus.NOT_FOUND:
            super().send_error(code, message, explain)
            return
        body = f'<!doctype html>\n<title>{code} {message}</title>\n<p>{message}\n'.encode()
        self.log_error('code %d, message %s', code, message)
        self.send_response(code, message)
        self.send_header('Content-Type', 'text/html;charset=utf-8')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        if self.command != 'HEAD':
            self.wfile.write(body)

    def list_directory(self, path):
        # Never a listing of a folder.
        self.send_error(http.HTTPStatus.NOT_FOUND, 'File not found')
        return None

    def end_headers(self):
        if self.isolation:
            for name, value in ISOLATION_HEADERS.items():
                self.send_header(name, value)
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('port', nargs='?', type=int, default=0)
    parser.add_argument('--directory', required=True,
                        help='the folder served, and nothing outside it')
    parser.add_argument('--no-isolation-headers', dest='isolation', action='store_false')
    arguments = parser.parse_args()
    root = os.path.realpath(arguments.directory)
    if not os.path.isdir(root):
        parser.error(f'--directory {arguments.directory} is no folder')

    handler = type('SiteHandler', (Handler,), {'isolation': arguments.isolation, 'root': root})
    try:
        server = http.server.ThreadingHTTPServer(('127.0.0.1', arguments.port), handler)
    except OSError as error:
        if error.errno != errno.EADDRINUSE:
            raise
        print(f'Port {arguments.port} of 127.0.0.1 is in use.', file=sys.stderr)
        sys.exit(1)
    with server:
        host, port = server.server_address[:2]
        # Ctrl-C from the moment the address is printed is a stop like any later one.
        try:
            print(f'Serving HTTP on {host} port {port} (http://{host}:{port}/) ...', flush=True)
            server.serve_forever()
        except KeyboardInterrupt:
            print('\nKeyboard interrupt received, exiting.')
            sys.exit(0)


if __name__ == '__main__':
    main()
