// A small static file server for the site, on 127.0.0.1 only.
//   node web/serve.mjs SITE_DIR [PORT]     (PORT 0 or none: a free port)
// The browser tests use serve() from here too.
import { createServer } from 'node:http';
import { realpathSync } from 'node:fs';
import { readFile, realpath, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

// The type each kind of file of the site is served as (the zip check holds its own table of what
// browsers require).
export const contentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.json': 'application/json',
  '.zip': 'application/zip',
};

// Serves root on 127.0.0.1; resolves to { server, url } once listening. HEAD is answered as GET,
// without the body. Paths in `hidden` (a set the caller may change later; tests use it) are
// answered as missing, and so is any path outside the site: by its name (../) or by where it
// really is (a link inside the site that points out of it). Paths in `redirects` (a map of path
// to address, as some hosts send `/index.html` to `./`; tests use it) are answered with a
// redirection there.
export function serve(root, port = 0, hidden = new Set(), redirects = new Map()) {
  const base = realpathSync(resolve(root));
  const server = createServer(async (request, response) => {
    try {
      let path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
      if (redirects.has(path) && (request.method === 'GET' || request.method === 'HEAD')) {
        response.writeHead(301, { Location: redirects.get(path), 'Cache-Control': 'no-cache' });
        response.end();
        return;
      }
      if (path.endsWith('/')) {
        path += 'index.html';
      }
      const file = normalize(join(base, path));
      if (!file.startsWith(base + sep) || !['GET', 'HEAD'].includes(request.method) ||
          hidden.has(path)) {
        throw new Error('refused');
      }
      const real = await realpath(file);
      if (!real.startsWith(base + sep)) {
        throw new Error('refused');
      }
      // A validator, as hosts send one: asked again (the service worker installing a version
      // asks for files the page has just loaded), an unchanged file is not sent again.
      const info = await stat(real);
      const tag = `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}"`;
      if (request.headers['if-none-match'] === tag) {
        response.writeHead(304, { ETag: tag, 'Cache-Control': 'no-cache' });
        response.end();
        return;
      }
      const body = await readFile(real);
      response.writeHead(200, {
        ETag: tag,
        'Content-Type': contentTypes[extname(file)] || 'application/octet-stream',
        'Content-Length': body.length,
        'Cache-Control': 'no-cache',
      });
      response.end(request.method === 'HEAD' ? undefined : body);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found\n');
    }
  });
  return new Promise((resolvePromise, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      resolvePromise({ server, url: `http://127.0.0.1:${server.address().port}/` });
    });
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const root = process.argv[2] || '.';
  const port = Number(process.argv[3] || 0);
  let served;
  try {
    served = await serve(root, port);
  } catch (error) {
    if (error.code !== 'EADDRINUSE' || port === 0) {
      throw error;
    }
    served = await serve(root, 0);
  }
  const { url } = served;
  console.log(`Tarvick is served at ${url} (Ctrl+C stops the server)`);
}
