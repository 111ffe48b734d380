/* A block comment

   across lines */ var x = 10;
// line comment
function f(a, b) { return a + b; }
if (x %= 2 && y != 3 || z == 4) alert('it''s' + "x" + '''tri'' ple''');
x += 1; x++; y -= 2; y--; p->q; a |= b; a || b; c &= d; ...rest; x.y;
var n = 1.5e3 + 1..2 + $FF + #123 + 0.5;
WINDOW.document.write(Math.atan7(LN2), Anchors, valueOf);
? @ \ ^ ` é ~ ! < > = :
/= / a/*/ still open
*/ /* closed */ "open string
/* open at the end of the line
