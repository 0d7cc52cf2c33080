// The program's files, fetched before it starts, with one progress line:
// vedigra-web.js (the module's JavaScript, a classic script that defines
// createVedigra), vedigra-web.wasm (compiled while it arrives) and
// vedigra-web.data (the samples on C:), their sizes from files.json (the
// build writes it: a compressed answer does not say how long its body is, and
// a host may compress). The compiled module and the data are
// kept, so that the program starts again without fetching anything. Every
// failure is a LoadFailure whose message is one Italian line for the page.
//
// The module uses WebAssembly SIMD; a browser without it (Safari before 16.4,
// for one) gets vedigra-web-nosimd.js and .wasm, the same program built
// without, and the same samples.

export class LoadFailure extends Error {}

export const kProgramFiles = { script: 'vedigra-web.js', wasm: 'vedigra-web.wasm', data: 'vedigra-web.data', sizes: 'files.json' };
export const kProgramFilesWithoutSimd =
  { ...kProgramFiles, script: 'vedigra-web-nosimd.js', wasm: 'vedigra-web-nosimd.wasm' };

// The smallest module that adds two vectors (i8x16.add): valid only where the
// browser has SIMD.
const kSimdProbe = new Uint8Array([
  0, 97, 115, 109, 1, 0, 0, 0, 1, 6, 1, 96, 1, 123, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0, 32, 0, 32, 0, 253, 110, 11,
]);

export const ProgramFiles = () => (WebAssembly.validate(kSimdProbe) ? kProgramFiles : kProgramFilesWithoutSimd);

// Resolves to { createModule, wasmModule, data }; onProgress(line) as bytes arrive.
export async function LoadProgram(onProgress) {
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.compile !== 'function')
    throw new LoadFailure('Questo browser non esegue WebAssembly: Vedigra non può partire qui.');
  const files = ProgramFiles();
  const progress = new Progress([files.wasm, files.data], onProgress);
  FetchSizes(files.sizes).then((sizes) => progress.Know(sizes));
  try {
    const [createModule, wasmModule, data] = await Promise.all([
      LoadScript(files.script),
      CompileWasm(files.wasm, progress),
      FetchBytes(files.data, progress),
    ]);
    return { createModule, wasmModule, data };
  } finally {
    progress.onProgress = () => {};  // the files still coming say nothing over a failure
  }
}

// Bytes received of each file, and their total where the server says it (its
// Content-Length, unless the body comes compressed).
class Progress {
  constructor(names, onProgress) {
    this.files = names.map((name) => ({ name, received: 0, total: null }));
    this.onProgress = onProgress;
    this.Tell();
  }

  File(name) {
    return this.files.find((file) => file.name === name);
  }

  // Sizes from files.json: { name: bytes }.
  Know(sizes) {
    for (const file of this.files) if (Number.isInteger(sizes[file.name]) && sizes[file.name] > 0) file.total = sizes[file.name];
    this.Tell();
  }

  Begin(name, response) {
    const length = Number(response.headers.get('Content-Length'));
    const file = this.File(name);
    if (!file.total && !response.headers.get('Content-Encoding') && length > 0) file.total = length;
    this.Tell();
  }

  Add(name, bytes) {
    this.File(name).received += bytes;
    this.Tell();
  }

  Tell() {
    const kB = (bytes) => Math.ceil(bytes / 1000).toLocaleString('it-IT');
    const parts = this.files.map(({ name, received, total }) =>
      total ? `${name} ${kB(Math.min(received, total))} di ${kB(total)} kB` : `${name} ${kB(received)} kB`);
    this.onProgress(`Caricamento di Vedigra: ${parts.join(', ')}…`);
  }
}

// The sizes of the files, or {} when the host has no files.json: the line
// then counts bytes alone.
async function FetchSizes(name) {
  try {
    const response = await fetch(name, { credentials: 'same-origin' });
    return response.ok ? await response.json() : {};
  } catch {
    return {};
  }
}

function LoadScript(name) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = name;
    script.onload = () => {
      if (typeof window.createVedigra === 'function') resolve(window.createVedigra);
      else reject(new LoadFailure(`${name} non contiene il programma di Vedigra.`));
    };
    script.onerror = () => reject(new LoadFailure(`Il browser non ha potuto caricare ${name} dal server.`));
    document.head.append(script);
  });
}

async function Fetch(name, progress) {
  let response;
  try {
    response = await fetch(name, { credentials: 'same-origin' });
  } catch {
    throw new LoadFailure(`Impossibile scaricare ${name}: il server non risponde o la rete manca.`);
  }
  if (!response.ok) {
    throw new LoadFailure(response.status === 404 ? `Il server non ha ${name} (errore 404).`
                                                   : `Il server ha rifiutato ${name} (errore ${response.status}).`);
  }
  progress.Begin(name, response);
  return response;
}

// The body of a response, counted into the progress as it comes; `cut` is
// set when the connection fails half-way.
function Counted(name, response, progress, cut) {
  const reader = response.body.getReader();
  return new ReadableStream({
    async pull(controller) {
      let chunk;
      try {
        chunk = await reader.read();
      } catch (error) {
        cut.happened = true;
        throw error;
      }
      if (chunk.done) {
        controller.close();
        return;
      }
      progress.Add(name, chunk.value.byteLength);
      controller.enqueue(chunk.value);
    },
  });
}

const Interrupted = (name) => new LoadFailure(`Lo scaricamento di ${name} si è interrotto: ricaricare la pagina.`);

async function FetchBytes(name, progress) {
  const response = await Fetch(name, progress);
  const cut = { happened: false };
  try {
    return await new Response(Counted(name, response, progress, cut)).arrayBuffer();
  } catch {
    throw Interrupted(name);
  }
}

// Compiled as the bytes arrive, whatever type the server gave the file.
async function CompileWasm(name, progress) {
  const response = await Fetch(name, progress);
  const cut = { happened: false };
  const wasm = new Response(Counted(name, response, progress, cut), { headers: { 'Content-Type': 'application/wasm' } });
  try {
    if (typeof WebAssembly.compileStreaming === 'function') return await WebAssembly.compileStreaming(wasm);
    return await WebAssembly.compile(await wasm.arrayBuffer());
  } catch (error) {
    if (cut.happened) throw Interrupted(name);
    if (error instanceof WebAssembly.CompileError)
      throw new LoadFailure(`${name} è danneggiato: il browser non lo può compilare.`);
    throw new LoadFailure(`${name} non si compila: ${error.message}`);
  }
}
