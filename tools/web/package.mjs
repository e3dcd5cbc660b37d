// Turns what the linker wrote into build-web/ into the page as it is served: the game's
// code and data move into a folder named by the build's version (v/VERSION/), the page gets
// that version, its logo and the edition's name and colour, the web app manifest, icons and
// service worker are written beside it, and every file that shrinks is precompressed
// (FILE.br and FILE.gz) so that any static host can send it compressed.
//   node tools/web/package.mjs BUILD CONTENT WEBSRC      (run by the build after linking)
//   node tools/web/package.mjs --bare BUILD CONTENT WEBSRC NAME   (the yardstick page NAME.html:
//       the same shell, its code beside it, no service worker)
import {execFileSync} from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const compressible = new Set(['.html', '.js', '.wasm', '.data', '.svg', '.json', '.webmanifest', '.wav']);

function compress(file) {
  for (const old of [file + '.br', file + '.gz']) fs.rmSync(old, {force: true});
  if (!compressible.has(path.extname(file))) return;
  const body = fs.readFileSync(file);
  const br = zlib.brotliCompressSync(body, {params: {[zlib.constants.BROTLI_PARAM_QUALITY]: 11,
                                                     [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length}});
  const gz = zlib.gzipSync(body, {level: 9});
  // A copy that saves next to nothing is not worth the browser's decoding.
  if (br.length < body.length * 0.95) fs.writeFileSync(file + '.br', br);
  if (gz.length < body.length * 0.95) fs.writeFileSync(file + '.gz', gz);
}

function walk(dir) {
  return fs.readdirSync(dir, {withFileTypes: true}).flatMap(e =>
      e.isDirectory() ? walk(path.join(dir, e.name)) : [path.join(dir, e.name)]);
}

const bare = process.argv[2] === '--bare';
const [build, content, websrc] = process.argv.slice(bare ? 3 : 2, bare ? 6 : 5).map(p => path.resolve(p));
const config = JSON.parse(fs.readFileSync(path.join(content, 'config.json'), 'utf8'));
const name = config.GameName || 'Mirabu';
// The colours of the menu's sky.
const theme = '#5BC8F5';
const background = '#6A8FF2';

const escape = s => s.replace(/[&<>"]/g, c => ({'&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;'})[c]);
// The shell's blanks filled in; the page loads the code itself, once it knows the browser
// can draw the game.
function fillShell(file, info) {
  const logo = fs.readFileSync(path.join(websrc, 'art/logo.svg'), 'utf8').trim();
  const html = fs.readFileSync(file, 'utf8')
      .replace(/<script[^>]*src="[^"]*\.js"[^>]*><\/script>/, '')
      .replace('"@MIRABU_BUILD@"', JSON.stringify(info))
      .replaceAll('@MIRABU_NAME@', escape(name))
      .replaceAll('@MIRABU_THEME@', escape(theme))
      .replace('<!--@MIRABU_LOGO@-->', logo);
  fs.writeFileSync(file, html);
}

function sizesOf(dir, stem, parts) {
  const sizes = {};
  for (const ext of parts) {
    const f = path.join(dir, stem + '.' + ext);
    const raw = fs.statSync(f).size;
    compress(f);
    sizes[ext] = {raw, sent: fs.existsSync(f + '.br') ? fs.statSync(f + '.br').size : raw};
  }
  return sizes;
}

if (bare) {
  const stem = process.argv[6];
  fillShell(path.join(build, stem + '.html'), {version: 'bare', base: '', script: stem + '.js', bare: true,
                                               sizes: sizesOf(build, stem, ['js', 'wasm']), name});
  compress(path.join(build, stem + '.html'));
  process.exit(0);
}

// The version: what the files of this build hold.
const code = ['index.js', 'index.wasm', 'index.data'];
const late = fs.readFileSync(path.join(build, 'late-content.txt'), 'utf8').split('\n').filter(Boolean)
    .map(p => 'content/' + p);
const hash = crypto.createHash('sha256');
for (const f of [...code, 'index.html', ...late]) hash.update(f).update(fs.readFileSync(path.join(build, f)));
hash.update(fs.readFileSync(path.join(websrc, 'sw.js')));
const version = hash.digest('hex').slice(0, 12);

// The code and data in their version's folder; older versions' folders go.
const versions = path.join(build, 'v');
fs.rmSync(versions, {recursive: true, force: true});
const base = `v/${version}/`;
fs.mkdirSync(path.join(build, base), {recursive: true});
for (const f of code) fs.renameSync(path.join(build, f), path.join(build, base, f));
// The linker's optimizer stops after one round; more rounds until nothing changes take a
// few more kilobytes off what a phone downloads first.
execFileSync('wasm-opt', ['-Oz', '--converge', '--enable-exception-handling', '--enable-bulk-memory', '--enable-sign-ext',
                          '--enable-mutable-globals', '--enable-nontrapping-float-to-int',
                          path.join(build, base, 'index.wasm'), '-o', path.join(build, base, 'index.wasm')]);

const art = ['icon.svg', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png', 'apple-touch-icon.png', 'favicon-32.png'];
for (const f of art) fs.copyFileSync(path.join(websrc, 'art', f), path.join(build, f));

fillShell(path.join(build, 'index.html'),
          {version, base, script: 'index.js', sizes: sizesOf(path.join(build, base), 'index', ['js', 'wasm', 'data']), name});

const manifest = {
  id: './', name, short_name: name.length <= 12 ? name : name.slice(0, 12).trim(),
  description: 'Two pictures, one word: a word-picture puzzle game.',
  start_url: './', scope: './', display: 'standalone', orientation: 'any',
  theme_color: theme, background_color: background,
  icons: [
    {src: 'icon-192.png', sizes: '192x192', type: 'image/png', purpose: 'any'},
    {src: 'icon-512.png', sizes: '512x512', type: 'image/png', purpose: 'any'},
    {src: 'icon-maskable-512.png', sizes: '512x512', type: 'image/png', purpose: 'maskable'},
    {src: 'icon.svg', sizes: 'any', type: 'image/svg+xml', purpose: 'any'},
  ],
};
fs.writeFileSync(path.join(build, 'manifest.webmanifest'), JSON.stringify(manifest, null, 1) + '\n');

const core = ['index.html', 'manifest.webmanifest', ...art, ...code.map(f => base + f)];
const sw = fs.readFileSync(path.join(websrc, 'sw.js'), 'utf8')
    .replace('"@MIRABU_BUILD@"', JSON.stringify({version, core, late}));
fs.writeFileSync(path.join(build, 'sw.js'), sw);

for (const f of ['index.html', 'sw.js', 'manifest.webmanifest', 'icon.svg', ...walk(path.join(build, 'content'))
                     .map(p => path.relative(build, p)).filter(p => !p.endsWith('.br') && !p.endsWith('.gz'))])
  compress(path.join(build, f));
