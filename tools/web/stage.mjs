// The content that the page's start-up data file packs (what the main menu needs): the
// content folder without the pictures and sounds (fetched later) and the fonts (subset by
// tools/web/subset_font.py), its JSON files without the whitespace between their tokens.
//   node tools/web/stage.mjs CONTENT OUT
import fs from 'node:fs';
import path from 'node:path';

const [content, out] = process.argv.slice(2).map(p => path.resolve(p));
const later = new Set(['Pictures', 'sounds', 'fonts']);

// Drops the whitespace outside strings, and nothing else: numbers keep their spelling.
export function squeeze(text) {
  let result = '', inString = false;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (inString) {
      result += c;
      if (c === '\\') result += text[++i];
      else if (c === '"') inString = false;
    } else if (c === '"') {
      inString = true;
      result += c;
    } else if (c !== ' ' && c !== '\n' && c !== '\r' && c !== '\t') {
      result += c;
    }
  }
  return result;
}

function copy(from, to) {
  fs.mkdirSync(to, {recursive: true});
  for (const e of fs.readdirSync(from, {withFileTypes: true})) {
    const src = path.join(from, e.name), dst = path.join(to, e.name);
    if (e.isDirectory()) copy(src, dst);
    else if (e.name.endsWith('.json')) fs.writeFileSync(dst, squeeze(fs.readFileSync(src, 'utf8')));
    else fs.copyFileSync(src, dst);
  }
}

fs.rmSync(out, {recursive: true, force: true});
fs.mkdirSync(out, {recursive: true});
for (const e of fs.readdirSync(content, {withFileTypes: true})) {
  if (later.has(e.name)) continue;
  const src = path.join(content, e.name), dst = path.join(out, e.name);
  if (e.isDirectory()) copy(src, dst);
  else if (e.name.endsWith('.json')) fs.writeFileSync(dst, squeeze(fs.readFileSync(src, 'utf8')));
  else fs.copyFileSync(src, dst);
}
