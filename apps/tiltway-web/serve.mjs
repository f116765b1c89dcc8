// Serves the built page (scripts/web --serve, and the page's tests): each file as its
// precompressed twin (.br, else .gz) to a browser that takes it, with the type a browser wants
// (a .wasm must say application/wasm to be compiled while it arrives). With a leaderboard service
// (`board`: its port on this machine), /lb/ and /time go on to it, as a deployment's server
// passes them; without one, /time is a 404 whose Date header is still this server's clock.
//   node apps/tiltway-web/serve.mjs SITE [--port 8080] [--board PORT]
import {readdirSync, readFileSync} from 'node:fs';
import {createServer, request} from 'node:http';
import {extname, join} from 'node:path';
import {fileURLToPath} from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
};

// The encodings a request takes, by the order this server prefers them (q=0 refuses one).
function accepted(header = '') {
  const takes = new Set();
  for (const part of header.split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    if (!params.some((p) => /^\s*q=0(\.0*)?\s*$/.test(p))) takes.add(name);
  }
  return [['br', '.br'], ['gzip', '.gz']].filter(([name]) => takes.has(name) || takes.has('*'));
}

// Passes a request on to the service on `port`, and its answer back.
function passOn(req, res, port) {
  const ahead = request({host: '127.0.0.1', port, path: req.url, method: req.method, headers: req.headers}, (answer) => {
    res.writeHead(answer.statusCode, answer.headers);
    answer.pipe(res);
  });
  ahead.on('error', () => { res.writeHead(502); res.end(); });
  req.pipe(ahead);
}

// A server for the page in `folder` (the files as they are when it starts). `routes` answers
// paths of its own first: {'/time': (req, res) => ...}.
export function siteServer(folder, {board = 0, routes = {}} = {}) {
  const files = new Map();
  for (const name of readdirSync(folder)) files.set(name, readFileSync(join(folder, name)));
  return createServer((req, res) => {
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, 'http://page').pathname);
    } catch {
      res.writeHead(400, {'content-type': 'text/plain'});
      return res.end('bad address\n');
    }
    if (routes[path]) return routes[path](req, res);
    if (board && (path.startsWith('/lb/') || path === '/time')) return passOn(req, res, board);
    const name = path === '/' ? 'index.html' : path.slice(1);
    const type = types[extname(name)];
    if ((req.method !== 'GET' && req.method !== 'HEAD') || !type || !files.has(name)) {
      res.writeHead(404, {'content-type': 'text/plain'});
      return res.end('not found\n');
    }
    const headers = {'content-type': type, 'cache-control': 'no-cache', vary: 'Accept-Encoding'};
    let body = files.get(name);
    for (const [encoding, suffix] of accepted(req.headers['accept-encoding'])) {
      if (!files.has(name + suffix)) continue;
      body = files.get(name + suffix);
      headers['content-encoding'] = encoding;
      break;
    }
    headers['content-length'] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [folder, ...rest] = process.argv.slice(2);
  const option = (name, fallback) => (rest.includes(name) ? Number(rest[rest.indexOf(name) + 1]) : fallback);
  const port = option('--port', 8080);
  siteServer(folder, {board: option('--board', 0)}).listen(port, '127.0.0.1', () => {
    console.log(`web: serving http://127.0.0.1:${port}/ (Ctrl-C stops)`);
  });
}
