// The PC's speaker: its square wave through WebAudio. The browser lets a
// page sound only after a key or a touch of the user's (Allow). While the
// speaker is silent the AudioContext is suspended, so that a silent page keeps
// no audio thread busy; it resumes when the speaker sounds again.

// A silence this long suspends the context: a beep that follows soon after
// another does not wait for it to resume.
const kSuspendAfterMilliseconds = 400;
const kVolume = 0.08;
// The keyboard's beep when a key finds its buffer full.
const kBeepHertz = 1000;
const kBeepSeconds = 0.1;

export class Speaker {
  constructor() {
    this.audio = null;
    this.oscillator = null;
    this.suspendTimer = null;
    this.beeps = 0;  // for the page's tests
  }

  // Called on a key or a touch: the user's gesture that lets the page sound.
  Allow() {
    if (this.audio || typeof AudioContext !== 'function') return;
    try {
      this.audio = new AudioContext();
    } catch {
      return;  // no sound, and nothing else lost
    }
    if (!this.oscillator) this.audio.suspend();
  }

  // A tone of `hertz`, or silence for 0.
  Tone(hertz) {
    if (this.oscillator) {
      this.oscillator.stop();
      this.oscillator.disconnect();
      this.oscillator = null;
    }
    if (!this.audio) return;
    clearTimeout(this.suspendTimer);
    this.suspendTimer = null;
    if (hertz <= 0) {
      this.suspendTimer = setTimeout(() => {
        this.suspendTimer = null;
        if (!this.oscillator) this.audio.suspend();
      }, kSuspendAfterMilliseconds);
      return;
    }
    if (this.audio.state === 'suspended') this.audio.resume();
    this.oscillator = this.audio.createOscillator();
    this.oscillator.type = 'square';
    this.oscillator.frequency.value = hertz;
    const gain = this.audio.createGain();
    gain.gain.value = kVolume;
    this.oscillator.connect(gain).connect(this.audio.destination);
    this.oscillator.start();
  }

  // The keyboard's beep: short, on an oscillator of its own, so that it
  // never cuts the speaker's tone.
  Beep() {
    ++this.beeps;
    if (!this.audio) return;
    if (this.audio.state === 'suspended') this.audio.resume();
    const beep = this.audio.createOscillator();
    beep.type = 'square';
    beep.frequency.value = kBeepHertz;
    const gain = this.audio.createGain();
    gain.gain.value = kVolume;
    beep.connect(gain).connect(this.audio.destination);
    beep.start();
    beep.stop(this.audio.currentTime + kBeepSeconds);
    beep.onended = () => {
      beep.disconnect();
      if (!this.oscillator && !this.suspendTimer) this.audio.suspend();
    };
  }

  // 'running', 'suspended' or 'none' (no sound allowed yet), for the page's tests.
  State() {
    return this.audio ? this.audio.state : 'none';
  }
}
