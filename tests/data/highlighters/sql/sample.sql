-- Orders of the last quarter, with their customers
/* A block comment
   over three lines, with 'quotes' and "quotes" inside
   ends here */ select o.id, c.name
from orders o inner join customers c on c.id = o.customer_id
where o.total >= 100.50 and o.placed <> '2001-01-01'
  and o.note like 'it''s %' or o.code = "A""B\"C"
	and (o.qty * 2 + 1-2) / 3 != 4 -- numbers: 1-2 3.14 1..2
order by 1, 2 desc;

insert into log values ('a string over
two lines', @user, #tmp, $x, \, `q`);
select x from t where a%=1 and b^=2 and c*=3 and d!=4;
a&&b&=c&d||e|=f|g++h+=i+j<<=k<<l<=m<n==o=>p=q>=r>>s>t;
u/=v/w-x:y?z[0]{1}~2.
/*/ still a comment */ x /**/ y /* open
'' and so on

*/ rollback work;
été 'café' -- ¿qué?
