// Drive A: the files the user gives the page (dropped anywhere on it, chosen
// with its buttons) in the module's file system under /a, where the machine
// mounts A:. Only what can be a GIF, a name that ends in .gif in any case, is
// copied. A name already taken by other bytes gets " (2)" (and so on); the
// same bytes again are not copied twice. Files given before the program's
// file system is there wait for it, and a program started again gets A:'s
// files of the run before. The status line says what A: holds.

const kDriveA = '/a';
const kListedEntries = 200;  // what the program's list shows of a folder
const kTellEveryMilliseconds = 200;

export const IsGif = (name) => /\.gif$/i.test(name);
const NameOf = (path) => path.slice(path.lastIndexOf('/') + 1);
const SafeParts = (path) => path.split('/').filter((part) => part !== '' && part !== '.' && part !== '..');
const Plural = (count, one, many) => `${count.toLocaleString('it-IT')} ${count === 1 ? one : many}`;

// "foto.gif" as "foto (2).gif", "Vacanze" as "Vacanze (2)".
function Numbered(name, number) {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? `${name.slice(0, dot)} (${number})${name.slice(dot)}` : `${name} (${number})`;
}

function SameBytes(a, b) {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
  return true;
}

// Every file and folder under `path` in emscripten's file system `fs`.
function* Walk(fs, path) {
  for (const name of fs.readdir(path)) {
    if (name === '.' || name === '..') continue;
    const child = `${path}/${name}`;
    const isFolder = fs.isDir(fs.stat(child).mode);
    yield { path: child, isFolder };
    if (isFolder) yield* Walk(fs, child);
  }
}

export class DriveA {
  constructor(status) {
    this.status = status;
    this.fs = null;
    this.queue = [];  // { path, file } waiting to be copied
    this.copying = false;
    this.NewBatch();
    this.Tell();
  }

  NewBatch() {
    this.batch = { given: 0, copied: 0, renamed: 0, same: 0, leftOut: 0, unreadable: 0, folders: new Map() };
  }

  // The file system of a run that starts (before its program's main), given
  // A:'s files of the run before it.
  Attach(fs) {
    const before = this.fs;
    this.fs = fs;
    if (!fs.analyzePath(kDriveA).exists) fs.mkdir(kDriveA);
    if (before) {
      for (const { path, isFolder } of Walk(before, kDriveA)) {
        if (isFolder) fs.mkdir(path);
        else fs.writeFile(path, before.readFile(path));
      }
    }
    this.Copy();
  }

  // Whether leaving the page would lose files.
  get holdsFiles() {
    if (this.queue.length > 0) return true;
    if (!this.fs) return false;
    for (const entry of Walk(this.fs, kDriveA)) if (!entry.isFolder) return true;
    return false;
  }

  // entries: [{ path, file }], path relative to A: ("Vacanze/mare.gif").
  Add(entries) {
    if (!this.copying && this.queue.length === 0) this.NewBatch();
    const gifs = entries.filter(({ path }) => IsGif(NameOf(path)));
    this.batch.leftOut += entries.length - gifs.length;
    this.batch.given += gifs.length;
    this.queue.push(...gifs);
    this.Copy();
  }

  async Copy() {
    if (this.copying || !this.fs) {
      this.Tell();
      return;
    }
    this.copying = true;
    let toldAt = 0;
    while (this.queue.length > 0) {
      const { path, file } = this.queue.shift();
      let bytes;
      try {
        bytes = new Uint8Array(await file.arrayBuffer());
      } catch {
        ++this.batch.unreadable;  // gone, or not readable by the page
        continue;
      }
      ++this.batch[this.Write(path, bytes)];
      if (performance.now() - toldAt >= kTellEveryMilliseconds) {
        toldAt = performance.now();
        this.Tell();
      }
    }
    this.copying = false;
    this.Tell();
  }

  // Writes one file; 'copied', 'renamed' or 'same' (those bytes are there already).
  Write(path, bytes) {
    const fs = this.fs;
    const parts = SafeParts(path);
    let folder = kDriveA;
    for (const part of parts.slice(0, -1)) folder = this.Folder(folder, part);
    const name = parts[parts.length - 1];
    let target = `${folder}/${name}`;
    for (let number = 2; fs.analyzePath(target).exists; ++number) {
      if (!fs.isDir(fs.stat(target).mode) && SameBytes(fs.readFile(target), bytes)) return 'same';
      target = `${folder}/${Numbered(name, number)}`;
    }
    fs.writeFile(target, bytes);
    return target === `${folder}/${name}` ? 'copied' : 'renamed';
  }

  // The folder `part` in `parent`: an existing folder of that name, or a new
  // one; a file of that name makes it "part (2)" for the whole batch.
  Folder(parent, part) {
    const wanted = `${parent}/${part}`;
    const known = this.batch.folders.get(wanted);
    if (known) return known;
    let folder = wanted;
    for (let number = 2; ; ++number) {
      const found = this.fs.analyzePath(folder);
      if (!found.exists) {
        this.fs.mkdir(folder);
        break;
      }
      if (this.fs.isDir(this.fs.stat(folder).mode)) break;
      folder = `${parent}/${Numbered(part, number)}`;
    }
    this.batch.folders.set(wanted, folder);
    return folder;
  }

  // What A: holds: files, folders, and the folders whose list is cut at 200.
  Contents() {
    const contents = { files: 0, folders: 0, crowded: [] };
    if (!this.fs) return contents;
    const entries = new Map([[kDriveA, 0]]);
    for (const { path, isFolder } of Walk(this.fs, kDriveA)) {
      const parent = path.slice(0, path.lastIndexOf('/'));
      entries.set(parent, entries.get(parent) + 1);
      if (isFolder) {
        ++contents.folders;
        entries.set(path, 0);
      } else {
        ++contents.files;
      }
    }
    for (const [path, count] of entries) {
      if (count > kListedEntries) contents.crowded.push({ path: 'A:' + (path.slice(kDriveA.length) || '/').replaceAll('/', '\\'), count });
    }
    return contents;
  }

  Tell() {
    const batch = this.batch;
    if (!this.fs && this.queue.length > 0) {
      this.status.textContent = `${Plural(this.queue.length, 'file GIF attende', 'file GIF attendono')} di andare su A:, appena Vedigra è pronto.`;
      return;
    }
    const done = batch.copied + batch.renamed + batch.same + batch.unreadable;
    if (this.copying) {
      this.status.textContent = `Copia su A: ${done.toLocaleString('it-IT')} di ${Plural(batch.given, 'file', 'file')}…`;
      return;
    }
    const contents = this.Contents();
    if (contents.files === 0 && batch.given === 0 && batch.leftOut === 0) {
      this.status.textContent =
        "I file GIF trascinati sulla pagina o scelti qui vanno sull'unità A: (Ctrl-A nell'elenco). Non lasciano il browser.";
      return;
    }
    const lines = [
      `A: ha ${Plural(contents.files, 'file GIF', 'file GIF')}` +
        (contents.folders > 0 ? ` e ${Plural(contents.folders, 'cartella', 'cartelle')}` : '') +
        " (Ctrl-A nell'elenco).",
    ];
    if (batch.renamed > 0) lines.push(`${Plural(batch.renamed, 'file ha', 'file hanno')} un nome nuovo: quello c'era già.`);
    if (batch.same > 0) lines.push(`${Plural(batch.same, 'file era', 'file erano')} già su A:.`);
    if (batch.leftOut > 0) lines.push(`${Plural(batch.leftOut, 'file lasciato', 'file lasciati')} fuori: non sono .gif.`);
    if (batch.unreadable > 0) lines.push(`${Plural(batch.unreadable, 'file non si è potuto', 'file non si sono potuti')} leggere.`);
    for (const { path, count } of contents.crowded)
      lines.push(`${path} ha ${count.toLocaleString('it-IT')} voci: l'elenco ne mostra ${kListedEntries}.`);
    this.status.textContent = lines.join(' ');
  }
}

// The files of a drop: dropped folders are read whole, their sub-folders too.
// Called during the drop event (the browser's entries are valid only then).
export function DroppedEntries(dataTransfer) {
  const items = [...dataTransfer.items].filter((item) => item.kind === 'file');
  const entries = items.map((item) => item.webkitGetAsEntry && item.webkitGetAsEntry());
  if (entries.length === 0 || !entries.every((entry) => entry)) {
    return Promise.resolve([...dataTransfer.files].map((file) => ({ path: file.name, file })));
  }
  return (async () => {
    const out = [];
    for (const entry of entries) await EntriesOf(entry, '', out);
    return out;
  })();
}

async function EntriesOf(entry, prefix, out) {
  try {
    if (entry.isFile) {
      const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
      out.push({ path: prefix + entry.name, file });
    } else if (entry.isDirectory) {
      const reader = entry.createReader();
      for (;;) {
        const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
        if (batch.length === 0) break;
        for (const child of batch) await EntriesOf(child, prefix + entry.name + '/', out);
      }
    }
  } catch {
    // An entry the browser will not read: passed over, the others copied.
  }
}
