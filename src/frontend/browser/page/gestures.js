// Touch in the picture: a swipe starts the scroll in its direction, a tap
// stops it, with the program's own keys. The picture moves with the finger:
// a swipe up shows what lies below (the Down key). In the picture any
// character key stops a scroll and does nothing else, so a swipe sends a
// Space first (a scroll running stops) and then its arrow, and a tap a Space.

const kSwipePixels = 24;  // a shorter move is a tap
const kTapMilliseconds = 500;

const kStop = [' ', 'Space'];
const Arrow = (name) => [name, name];

export function FollowTouches({ monitor, inPicture, send }) {
  let start = null;
  monitor.addEventListener('pointerdown', (event) => {
    if (event.pointerType === 'mouse') return;
    start = { x: event.clientX, y: event.clientY, at: performance.now(), id: event.pointerId };
  });
  monitor.addEventListener('pointercancel', () => (start = null));
  monitor.addEventListener('pointerup', (event) => {
    if (!start || event.pointerId !== start.id) return;
    const dx = event.clientX - start.x, dy = event.clientY - start.y;
    const quick = performance.now() - start.at < kTapMilliseconds;
    start = null;
    if (!inPicture()) return;
    if (Math.max(Math.abs(dx), Math.abs(dy)) < kSwipePixels) {
      if (quick) send(...kStop, 0);
      return;
    }
    const arrow = Math.abs(dy) >= Math.abs(dx) ? (dy < 0 ? 'ArrowDown' : 'ArrowUp') : dx < 0 ? 'ArrowRight' : 'ArrowLeft';
    send(...kStop, 0);
    send(...Arrow(arrow), 0);
  });
}
