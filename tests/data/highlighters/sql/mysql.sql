-- MySQL: types, functions, and user variables written with @
create table t (id int unsigned auto_increment, body mediumtext, d datetime) type = myisam;
select concat(left(body, 10), '...'), now(), @v := 1 from t where id in (1, 2) limit 5;
load data infile 'x.txt' into table t fields terminated by ',';
