// Checks the browser zip as a game host takes it: node tests/web/zip_check.mjs tarvick-X.Y.Z-web.zip
// - index.html at the zip's root, every file at the root (no folder to unwrap), no path that
//   leaves the folder it is unpacked into;
// - every file the page names is in the zip, by a relative address (a host serves the game
//   from a folder of its own choosing);
// - the page shows the version in the zip's name;
// - the app's manifest names its icons, at their sizes; the service worker keeps every other
//   file of the zip, with its hash, in a cache named by the version;
// - served by web/serve.mjs, every file comes back whole with the type browsers require (a
//   table of this check's own, not the server's).
// Needs `unzip`.
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, extname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const { serve } = await import(join(here, '..', '..', 'web', 'serve.mjs'));

// The types browsers require of each kind of file (the part of Content-Type before any ';'),
// written here rather than read from the server, whose answers this checks: a module script
// must be JavaScript, a program streamed to WebAssembly application/wasm, the app's manifest
// JSON. The content's .data the page fetches as bytes, whatever its type.
const requiredTypes = {
  '.html': ['text/html'],
  '.js': ['text/javascript'],
  '.wasm': ['application/wasm'],
  '.json': ['application/json', 'application/manifest+json'],
  '.webmanifest': ['application/manifest+json', 'application/json'],
  '.png': ['image/png'],
  '.data': null,
};

const failures = [];
function check(ok, message) {
  if (!ok) {
    failures.push(message);
  }
}

const zip = process.argv[2];
if (!zip || process.argv.length !== 3) {
  console.error('usage: node tests/web/zip_check.mjs ZIP');
  process.exit(2);
}
const version = (basename(zip).match(/^tarvick-(\d+\.\d+\.\d+)-web\.zip$/) || [])[1];
check(version, `${basename(zip)} is not named tarvick-X.Y.Z-web.zip`);

function run(command, args) {
  const result = spawnSync(command, args, { encoding: 'utf8' });
  if (result.error || result.status !== 0) {
    throw new Error(`${command} ${args.join(' ')}: ${result.error || result.stderr}`);
  }
  return result.stdout;
}

const entries = run('unzip', ['-Z1', zip]).split('\n').filter((line) => line !== '');
check(entries.includes('index.html'), 'no index.html at the root of the zip');
for (const entry of entries) {
  check(!entry.includes('/') && !entry.includes('\\'), `${entry} is not at the root of the zip`);
  check(extname(entry) in requiredTypes, `${entry}: a kind of file this check does not know`);
}

function finish() {
  if (failures.length > 0) {
    for (const failure of failures) {
      console.error(`FAIL: ${failure}`);
    }
    process.exit(1);
  }
}
// Without a page at the root there is nothing more to check.
if (!entries.includes('index.html')) {
  finish();
}

const dir = mkdtempSync(join(tmpdir(), 'tarvick-zip-'));
let served;
try {
  run('unzip', ['-q', zip, '-d', dir]);
  const page = readFileSync(join(dir, 'index.html'), 'utf8');

  // The files the page names: its src and href attributes, and the file names quoted in its own
  // scripts (those it loads and those they import) as they import, fetch or load them. The
  // program's loader, tarvick.js, is the compiler's and not read.
  const named = new Set();
  for (const match of page.matchAll(/\b(?:src|href)\s*=\s*"([^"]*)"/g)) {
    named.add(match[1]);
  }
  const read = new Set(['tarvick.js']);
  let more = true;
  while (more) {
    more = false;
    for (const name of [...named]) {
      if (name.endsWith('.js') && !read.has(name) && entries.includes(name)) {
        read.add(name);
        more = true;
        const script = readFileSync(join(dir, name), 'utf8');
        const quoted = /'(?:\.\/)?([^'\s/]+\.(?:js|wasm|data|png|html|json))'/g;
        for (const match of script.matchAll(quoted)) {
          named.add(match[1]);
        }
      }
    }
  }
  for (const name of named) {
    check(!/^([a-z][a-z0-9+.-]*:|\/)/i.test(name) && !name.split('/').includes('..'),
          `the page names ${name}, not a relative address within the zip`);
    check(entries.includes(name.split(/[?#]/)[0]), `the page names ${name}, which is not in the zip`);
  }
  for (const name of ['tarvick.js', 'tarvick.wasm', 'tarvick.data', 'manifest.json',
                      'worker.js']) {
    check(named.has(name), `the page does not name ${name}`);
  }

  // The app's manifest names icons in the zip at their sizes.
  if (entries.includes('manifest.json')) {
    const manifest = JSON.parse(readFileSync(join(dir, 'manifest.json'), 'utf8'));
    for (const icon of manifest.icons || []) {
      check(entries.includes(icon.src), `the manifest names ${icon.src}, which is not in the zip`);
      if (entries.includes(icon.src)) {
        const png = readFileSync(join(dir, icon.src));
        const size = `${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`;
        check(size === icon.sizes, `${icon.src} is ${size}, the manifest says ${icon.sizes}`);
      }
    }
  }
  // The service worker keeps every other file of the zip, as it is in the zip.
  if (entries.includes('worker.js')) {
    const worker = readFileSync(join(dir, 'worker.js'), 'utf8');
    const kept = new Map([...worker.matchAll(/^ {2}'([^']+)': '([0-9a-f]{64})',$/gm)]
      .map((match) => [match[1], match[2]]));
    for (const entry of entries.filter((name) => name !== 'worker.js')) {
      const hash = createHash('sha256').update(readFileSync(join(dir, entry))).digest('hex');
      check(kept.get(entry) === hash,
            `worker.js ${kept.has(entry) ? 'has another hash for' : 'does not keep'} ${entry}`);
    }
    for (const name of kept.keys()) {
      check(entries.includes(name), `worker.js keeps ${name}, which is not in the zip`);
    }
    check(worker.includes(`const version = '${version}-`),
          'the worker\'s cache is not named by the version');
  }
  const shown = (page.match(/<span id="version">([^<]*)<\/span>/) || [])[1];
  check(shown === `Tarvick ${version}`, `the page shows the version "${shown}"`);
  check(!page.includes('@PROJECT_VERSION@'), 'the page still says @PROJECT_VERSION@');

  // Served as a host serves it; "/" is the page.
  served = await serve(dir);
  for (const path of ['', ...entries]) {
    const file = path === '' ? 'index.html' : path;
    const response = await fetch(served.url + path);
    const body = Buffer.from(await response.arrayBuffer());
    const type = response.headers.get('Content-Type') || '';
    const wanted = requiredTypes[extname(file)];
    check(response.status === 200, `/${path}: status ${response.status}`);
    check(!wanted || wanted.includes(type.split(';')[0].trim().toLowerCase()),
          `/${path}: served as ${type}, not ${wanted && wanted.join(' or ')}`);
    check(body.length === statSync(join(dir, file)).size, `/${path}: not served whole`);
  }
  console.log(`${basename(zip)}: ${entries.length} files at the root (${entries.join(', ')}); ` +
              `the page names ${[...named].join(', ')}; version ${version}`);
} finally {
  if (served) {
    served.server.close();
  }
  rmSync(resolve(dir), { recursive: true, force: true });
}

finish();
console.log('zip check passed');
