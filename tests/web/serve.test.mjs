// The page's own server (apps/tiltway-web/serve.mjs, scripts/web --serve): each file as its .br
// or .gz twin to a client that takes it, the same bytes once decoded, the types a browser needs,
// and nothing outside the built page. No browser needed. Run by scripts/web --test.
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {request} from 'node:http';
import {join} from 'node:path';
import {test} from 'node:test';
import {brotliDecompressSync, gunzipSync} from 'node:zlib';

import {serve, site} from './page.mjs';

// One request as a client sends it: {status, headers, body} with the body as it came.
const get = (url, headers = {}, method = 'GET') => new Promise((resolve, reject) => {
  const r = request(url, {method, headers}, (res) => {
    const parts = [];
    res.on('data', (d) => parts.push(d));
    res.on('end', () => resolve({status: res.statusCode, headers: res.headers, body: Buffer.concat(parts)}));
  });
  r.on('error', reject);
  r.end();
});

test('the page\'s server sends each file compressed as the client takes it, the same bytes decoded', async () => {
  const server = await serve(site);
  try {
    for (const [name, type] of [['index.html', 'text/html'], ['tiltway.wasm', 'application/wasm'], ['tiltway.js', 'text/javascript'],
                                ['tiltway.data', 'application/octet-stream'], ['sw.js', 'text/javascript'],
                                ['manifest.webmanifest', 'application/manifest+json']]) {
      const raw = readFileSync(join(site, name));
      const path = server.url + (name === 'index.html' ? '' : name);
      for (const [accept, encoding, decode] of [['gzip, deflate, br', 'br', brotliDecompressSync], ['gzip', 'gzip', gunzipSync],
                                                ['br;q=0, gzip', 'gzip', gunzipSync], ['', undefined, (b) => b]]) {
        const reply = await get(path, accept ? {'accept-encoding': accept} : {});
        assert.equal(reply.status, 200, `${name} (${accept})`);
        assert.equal(reply.headers['content-encoding'], encoding, `${name} (${accept})`);
        assert.ok(reply.headers['content-type'].startsWith(type), `${name}: ${reply.headers['content-type']}`);
        assert.equal(reply.headers.vary, 'Accept-Encoding');
        assert.ok(decode(reply.body).equals(raw), `${name} (${accept}): the file's own bytes`);
        if (encoding) assert.ok(reply.body.length < raw.length, `${name} (${accept}): smaller`);
      }
    }
    const head = await get(server.url + 'tiltway.wasm', {'accept-encoding': 'br'}, 'HEAD');
    assert.equal(head.status, 200);
    assert.equal(head.body.length, 0);
    assert.equal(Number(head.headers['content-length']), readFileSync(join(site, 'tiltway.wasm.br')).length);
    // Nothing but the built page's files, and no way out of its folder.
    for (const path of ['nothing-here', '..%2fpage.mjs', '%2e%2e/%2e%2e/README.md', 'version', '/time'])
      assert.equal((await get(server.url + path.replace(/^\//, ''))).status, path === '/time' ? 503 : 404, path);
    assert.equal((await get(server.url + '%E0%A4%A')).status, 400, 'a broken escape is refused, the server goes on');
    const time = await get(server.url + 'time');
    assert.ok(!Number.isNaN(Date.parse(time.headers.date)), 'every answer carries the server\'s clock');
  } finally {
    server.stop();
  }
});
